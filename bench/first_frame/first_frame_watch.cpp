// first_frame_watch: how long a program takes from its start to its first
// frame on the screen. Starts PROGRAM on the X display and watches, through
// the display itself, for its first top-level window to be mapped and then
// for a black pixel on the window's middle row from column FROM_X on, where
// necker's preview cube draws its right edge and the bare window its line.
// The root window is made white first: a window shows what lay under it until
// it paints, and Xvfb's default root is a weave of black and white pixels,
// which would pass for a frame the moment the window is mapped.
// Prints the milliseconds to the map and to that first frame, then ends the
// program it started.
//
//   first_frame_watch FROM_X PROGRAM [ARGUMENT...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto GiveUpAfter = std::chrono::seconds(20);
constexpr unsigned long Black = 0;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the display's next event until `deadline`; false at the deadline.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval timeout{static_cast<time_t>(micros / 1'000'000), static_cast<suseconds_t>(micros % 1'000'000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &timeout);
    }
    XNextEvent(display, &event);
    return true;
}

// Whether the window's middle row holds a black pixel from column `fromX` on.
bool BlackOnMiddleRow(Display* display, Window window, int fromX)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width <= fromX)
        return false;
    XImage* row = XGetImage(display, window, fromX, attributes.height / 2,
                            static_cast<unsigned>(attributes.width - fromX), 1, AllPlanes, ZPixmap);
    if (!row)
        return false;
    bool found = false;
    for (int x = 0; x < row->width && !found; ++x)
        found = (XGetPixel(row, x, 0) & 0xffffff) == Black;
    XDestroyImage(row);
    return found;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window that went away while being looked at
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_frame_watch FROM_X PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int fromX = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame_watch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, WhitePixel(display, DefaultScreen(display)));
    XClearWindow(display, root);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    const Clock::time_point deadline = start + GiveUpAfter;
    double mapped = -1;
    double frame = -1;
    Window window = 0;
    XEvent event;
    while (!window && NextEvent(display, event, deadline))
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
            window = event.xmap.window;
            mapped = MillisecondsSince(start);
        }
    while (window && Clock::now() < deadline) {
        if (BlackOnMiddleRow(display, window, fromX)) {
            frame = MillisecondsSince(start);
            break;
        }
        usleep(200);
    }

    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (frame < 0) {
        std::fprintf(stderr, "first_frame_watch: no frame from %s within %lld s\n", argv[2],
                     static_cast<long long>(GiveUpAfter.count()));
        return 1;
    }
    std::printf("%.2f %.2f\n", mapped, frame);
    return 0;
}
