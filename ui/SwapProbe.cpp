/*
 * Measures how a screen paces OpenGL buffer swaps: a small frameless window is shown on it, the
 * event loop runs until the window is exposed or five seconds pass, then a context on that window
 * clears and swaps it repeatedly, taking the monotonic time as each swap returns. Any step that
 * fails ends the probe with a message instead of times.
 */
#include "ui/SwapProbe.h"

#include "ui/MonotonicClock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QWindow>

namespace {

// A window manager takes its time to map a window; one that never does makes
// the probe fail rather than hang.
constexpr int ExposeTimeoutMs = 5000;

} // namespace

std::variant<std::vector<int64_t>, QString> ProbeSwaps(QScreen& screen, int swaps)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // A swap interval of one asks each swap to wait for a refresh, which is what the times reveal.
    format.setSwapInterval(1);
    QWindow window(&screen);
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.setFormat(format);
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window.setGeometry(QRect(screen.geometry().topLeft(), QSize(64, 64)));
    window.show();
    QElapsedTimer waited;
    waited.start();
    // Events must be processed for the window to be mapped.
    while (!window.isExposed() && waited.elapsed() < ExposeTimeoutMs)
        QGuiApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!window.isExposed())
        return QStringLiteral("the probe's window was not shown within %1 s").arg(ExposeTimeoutMs / 1000);

    QOpenGLContext context;
    context.setFormat(format);
    context.setScreen(&screen);
    if (!context.create())
        return QStringLiteral("no OpenGL context could be made");
    if (!context.makeCurrent(&window))
        return QStringLiteral("the OpenGL context could not draw on a window");
    QOpenGLFunctions* gl = context.functions();
    const MonotonicClock clock;
    std::vector<int64_t> times;
    // Reserving up front keeps allocation out of the timed loop.
    times.reserve(static_cast<std::size_t>(swaps));
    for (int i = 0; i < swaps; ++i) {
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        context.swapBuffers(&window);
        // Taken right after the swap returns, so the gaps between times show how long each swap
        // waited.
        times.push_back(clock.Now());
    }
    context.doneCurrent();
    window.hide();
    return times;
}
