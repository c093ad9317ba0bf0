// What timing each run frame as shown costs, on the window system it runs on
// (meant for a local X server; Xvfb here):
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/shown/shown_cost --seconds 6
//
// The real window runs runs through its own frame loop at 30 and 60 fps,
// both axes disturbed:
// - the probe's cost: with the window's own timing off, the same probe waits
//   for the server after each frame, and the wait is timed (median, 99th
//   percentile, longest, in µs);
// - CPU: the process's CPU time (getrusage) as a share of one core, with and
//   without the timing, in --slices turns each so that whatever else the
//   machine does hits both; then with / without;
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
    std::vector<double> waitUs; // the probe's own wait, per frame
    double cpu[2] = {0, 0}; // [without, with]
    double wall[2] = {0, 0};
    int64_t frames[2] = {0, 0};
    std::vector<double> latencyMs; // from the timed runs' sidecars
};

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
    const ShownProbe probe;
    std::printf("platform %s, shown_method %s, %.1f s per rate and leg in %d slices, load %s\n",
                QGuiApplication::platformName().toUtf8().constData(), probe.Method().c_str(), seconds, slices,
                loadAverage().c_str());

    std::vector<Rate> rates = {{300, {}, {}, {}, {}, {}}, {600, {}, {}, {}, {}, {}}};
    MonotonicClock clock;

    // The probe's cost, after each frame as the window does it.
    for (Rate& rate : rates) {
        form.TimeShownFrames(false);
        rate.waitUs.reserve(static_cast<std::size_t>(seconds * 61) + 16);
        enterRun(form, rate.tenths);
        form.scheduler().SetFrameObserver([&](int64_t, int64_t) {
            const int64_t before = clock.Now();
            probe.Wait();
            rate.waitUs.push_back((clock.Now() - before) / 1e3);
        });
        loopFor(form, seconds);
        form.scheduler().SetFrameObserver({});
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

    std::printf("\n%-5s %7s %10s %10s %10s\n", "fps", "frames", "wait p50", "wait p99", "wait max");
    for (const Rate& rate : rates) {
        const Spread w = spreadOf(rate.waitUs);
        std::printf("%-5d %7zu %8.1f µs %8.1f µs %8.1f µs\n", rate.tenths / 10, rate.waitUs.size(), w.median, w.p99,
                    w.max);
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
