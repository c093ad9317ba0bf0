// What timing each run frame as shown costs, on the window system it runs on
// (meant for a local X server; Xvfb here):
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/shown/shown_cost --seconds 6
//
// The real window runs runs through its own frame loop at 30 and 60 fps,
// both axes disturbed:
// - the probe's cost on the frame loop's thread: with the window's own timing
//   off, after each frame, in turns of a few frames each,
//   - waiting: a round trip to the server, waited for there (how frames were
//     once timed), and
//   - sending: the request queued and the answers that came taken, the
//     wait left to the probe's thread (how the window times them now);
//   each per frame in µs (median, 99th percentile, longest), and waiting /
//   sending;
// - what each would record, from the frame's start to the time of the
//   answer (ms), and how long the answer took from the request: waited for
//   on the frame loop's thread, or stamped on the probe's (the difference is
//   the thread's wake-up);
// - CPU: the process's CPU time (getrusage) as a share of one core, with and
//   without the window's timing, in --slices turns each so that whatever else
//   the machine does hits both; then with / without;
// - what the sidecar then says: shown_s − the frame's start over every frame
//   of the timed runs (median, 99th percentile, longest, in ms).
// Each figure comes from --seconds of frames per rate and leg (a slice's run
// is cut at 59 s, since a run ends after 60).

#include "experiment/ExperimentState.h"
#include "ui/FrameScheduler.h"
#include "ui/MonotonicClock.h"
#include "ui/ShownProbe.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

double cpuSecondsNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Spread {
    double median = 0, p99 = 0, max = 0;
};

// Nearest rank, as the sidecar's figures are taken.
Spread spreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.p99 = values[(n * 99 + 99) / 100 - 1];
    s.max = values.back();
    return s;
}

// The window in a fresh run at `frameRate` (tenths of fps), no loop going.
void enterRun(TForm1& form, int frameRate)
{
    form.scheduler().Stop();
    if (form.experiment().State().RunState == rsRunning)
        form.StopRunClick();
    form.TrackBar1->setValue(frameRate);
    for (int i = 0; i < 3 && form.experiment().State().RunState != rsPreview; ++i)
        form.IdleTick();
    form.experiment().SetDisturbXClick(true);
    form.experiment().SetDisturbYClick(true);
    form.StartRunClick();
    QCoreApplication::processEvents();
}

// The frame loop for `seconds`; the CPU and wall seconds it took.
std::pair<double, double> loopFor(TForm1& form, double seconds)
{
    MonotonicClock clock;
    const double cpuBefore = cpuSecondsNow();
    const int64_t wallBefore = clock.Now();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    form.scheduler().Start();
    loop.exec();
    form.scheduler().Stop();
    return {cpuSecondsNow() - cpuBefore, (clock.Now() - wallBefore) / 1e9};
}

// Ends the run under way; its sidecar's shown_s − frame_times_s, in ms.
std::vector<double> endRun(TForm1& form)
{
    form.StopRunClick();
    form.IdleTick(); // the reset frame ends the run
    std::vector<double> latencies;
    const std::optional<RunSidecar>& sidecar = form.experiment().State().Data.Origin.Sidecar;
    if (sidecar && sidecar->ShownS && sidecar->FrameTimesS) {
        for (std::size_t i = 0; i < sidecar->ShownS->size(); ++i)
            latencies.push_back(((*sidecar->ShownS)[i] - (*sidecar->FrameTimesS)[i]) * 1e3);
    }
    return latencies;
}

struct Rate {
    int tenths;
    std::vector<double> costUs[2]; // on the frame loop's thread per frame: [waiting, sending]
    std::vector<double> answerMs[2]; // frame start to answer: [waited, stamped]
    std::vector<double> roundTripUs[2]; // request to answer: [waited, stamped]
    double cpu[2] = {0, 0}; // [without, with]
    double wall[2] = {0, 0};
    int64_t frames[2] = {0, 0};
    std::vector<double> latencyMs; // from the timed runs' sidecars
};

// Frames of one way of probing before the other takes over.
constexpr int TurnFrames = 8;

} // namespace

int main(int argc, char* argv[])
{
    double seconds = 6.0;
    int slices = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--slices") == 0)
            slices = std::max(1, std::atoi(argv[i + 1]));
    }
    const double slice = std::min(seconds / slices, 59.0);

    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    MonotonicClock clock;
    ShownProbe probe(clock);
    std::printf("platform %s, shown_method %s, %.1f s per rate and leg in %d slices, load %s\n",
                QGuiApplication::platformName().toUtf8().constData(), probe.Method().c_str(), seconds, slices,
                loadAverage().c_str());
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;

    std::vector<Rate> rates(2);
    rates[0].tenths = 300;
    rates[1].tenths = 600;

    // The probe's cost, after each frame as the window does it, both ways in
    // turns. The answers to sent requests are matched to their frames by
    // ticket: the frame's start and when its request went.
    for (Rate& rate : rates) {
        form.TimeShownFrames(false);
        for (auto& v : rate.costUs)
            v.reserve(static_cast<std::size_t>(seconds * 61) + 16);
        std::vector<std::pair<int64_t, int64_t>> sent(static_cast<std::size_t>(seconds * 61) + 16);
        uint64_t frame = 0;
        const auto takeAnswers = [&] {
            probe.Take([&](uint64_t ticket, std::optional<int64_t> at) {
                if (at && ticket < sent.size()) {
                    rate.answerMs[1].push_back((*at - sent[ticket].first) / 1e6);
                    rate.roundTripUs[1].push_back((*at - sent[ticket].second) / 1e3);
                }
            });
        };
        enterRun(form, rate.tenths);
        form.scheduler().SetFrameObserver([&](int64_t frameStart, int64_t) {
            const bool waiting = (frame / TurnFrames) % 2 == 0 || !connection;
            const int64_t before = clock.Now();
            if (waiting) {
                if (connection)
                    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
                const int64_t after = clock.Now();
                rate.costUs[0].push_back((after - before) / 1e3);
                rate.answerMs[0].push_back((after - frameStart) / 1e6);
                rate.roundTripUs[0].push_back((after - before) / 1e3);
            } else if (frame < sent.size()) {
                takeAnswers();
                sent[frame] = {frameStart, clock.Now()};
                probe.Send(frame);
                rate.costUs[1].push_back((clock.Now() - before) / 1e3);
            }
            ++frame;
        });
        loopFor(form, seconds);
        form.scheduler().SetFrameObserver({});
        probe.Settle(clock.Frequency());
        takeAnswers();
        endRun(form);
    }

    // CPU with and without, in turns.
    for (int s = 0; s < slices; ++s) {
        for (Rate& rate : rates) {
            for (const int timed : {0, 1}) {
                form.TimeShownFrames(timed == 1);
                enterRun(form, rate.tenths);
                const auto [cpu, wall] = loopFor(form, slice);
                rate.cpu[timed] += cpu;
                rate.wall[timed] += wall;
                rate.frames[timed] += form.experiment().State().SampleCount;
                std::vector<double> latencies = endRun(form);
                if (timed)
                    rate.latencyMs.insert(rate.latencyMs.end(), latencies.begin(), latencies.end());
            }
        }
    }

    std::printf("\nOn the frame loop's thread, per frame:\n%-5s %-8s %7s %10s %10s %10s\n", "fps", "probe", "frames",
                "p50", "p99", "max");
    for (const Rate& rate : rates) {
        Spread way[2];
        for (int w = 0; w < 2; ++w) {
            way[w] = spreadOf(rate.costUs[w]);
            std::printf("%-5d %-8s %7zu %7.1f µs %7.1f µs %7.1f µs\n", rate.tenths / 10, w ? "sending" : "waiting",
                        rate.costUs[w].size(), way[w].median, way[w].p99, way[w].max);
        }
        std::printf("%-5d %-8s %7s %10.2f %10.2f %10.2f\n", rate.tenths / 10, "ratio", "waiting/sending",
                    way[1].median > 0 ? way[0].median / way[1].median : 0, way[1].p99 > 0 ? way[0].p99 / way[1].p99 : 0,
                    way[1].max > 0 ? way[0].max / way[1].max : 0);
    }
    std::printf("\nFrame start to answer (ms), and request to answer (µs):\n%-5s %-8s %7s %9s %9s %9s %9s %9s\n", "fps",
                "answer", "frames", "p50", "p99", "max", "rt p50", "rt p99");
    for (const Rate& rate : rates) {
        for (int w = 0; w < 2; ++w) {
            const Spread a = spreadOf(rate.answerMs[w]);
            const Spread r = spreadOf(rate.roundTripUs[w]);
            std::printf("%-5d %-8s %7zu %9.3f %9.3f %9.3f %9.1f %9.1f\n", rate.tenths / 10, w ? "stamped" : "waited",
                        rate.answerMs[w].size(), a.median, a.p99, a.max, r.median, r.p99);
        }
    }
    std::printf("\n%-5s %14s %14s %10s\n", "fps", "CPU without", "CPU with", "with/without");
    for (const Rate& rate : rates) {
        const double without = rate.wall[0] > 0 ? 100 * rate.cpu[0] / rate.wall[0] : 0;
        const double with = rate.wall[1] > 0 ? 100 * rate.cpu[1] / rate.wall[1] : 0;
        std::printf("%-5d %7.2f %% (%lld) %7.2f %% (%lld) %8.3f\n", rate.tenths / 10, without,
                    static_cast<long long>(rate.frames[0]), with, static_cast<long long>(rate.frames[1]),
                    without > 0 ? with / without : 0);
    }
    std::printf("\n%-5s %7s %12s %12s %12s\n", "fps", "frames", "shown p50", "shown p99", "shown max");
    for (const Rate& rate : rates) {
        const Spread l = spreadOf(rate.latencyMs);
        std::printf("%-5d %7zu %9.3f ms %9.3f ms %9.3f ms\n", rate.tenths / 10, rate.latencyMs.size(), l.median, l.p99,
                    l.max);
    }
    std::printf("\n(shown = shown_s - frame start, from the timed runs' sidecars; load now %s)\n",
                loadAverage().c_str());
    return 0;
}
