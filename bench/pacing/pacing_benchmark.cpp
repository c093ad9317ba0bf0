// How precisely the frame loop starts frames, and at what cost, against the
// busy-wait pacer that keeps a core busy (built here only, as a reference).
//
//   BUILD_DIR=build-pacing scripts/build && build-pacing/bench/pacing/pacing_benchmark --seconds 10
//
// Both pacers drive the same window on the offscreen platform, with the same
// IdleTick and FrameStep work, at 15, 45 and 60 fps, in the preview and in a
// run. They take turns (ours, reference, ours, reference…) in --slices pieces
// per leg, so that whatever else the machine is doing hits both. Each pacer
// runs --seconds per rate and mode in all (a run slice is cut at 59 s, since
// a run ends after 60).
//
// A protocol session is measured the same way in two more modes: a run of
// the participant's full-screen view ("protocol"), and its instruction
// screen, on which the frames have nothing to do ("screen").
//
// For each pacer and rate: frames counted; how far each frame-start interval
// exceeds the period (mean, median, 99th percentile, maximum, and the count
// over 1 ms); the process's CPU time (getrusage) as a share of one core; and
// the mean time of a frame's work with its repaint (wall time, so it grows
// when the machine is busy; the CPU time of the work alone is printed at the
// end); and, for ours, the wake margin the loop had settled on. Then ours /
// reference for the 99th percentile and for CPU.
//
// The window fills an offscreen screen of --screen WxH (1920x1080 unless
// given). The whole run takes about 24 × --seconds, half of it with one core
// kept busy by the reference: run it when the machine is otherwise idle, and
// look at the load averages it prints before trusting its figures.

#include "experiment/ExperimentState.h"
#include "experiment/FramePacer.h"
#include "ui/FrameScheduler.h"
#include "ui/MonotonicClock.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
    double seconds = 10.0; // per pacer, rate and mode
    int slices = 2;
    // The offscreen screen, which the window fills. Qt's default of 800 × 600
    // puts the cube on top of the Start Run button, which a lab's screen does
    // not, and would have every preview frame repaint the button too.
    int screenWidth = 1920;
    int screenHeight = 1080;
};

enum class Mode { Preview, Run, ProtocolRun, ProtocolScreen };
enum class Pacer { Ours, Reference };

const char* name(Mode mode)
{
    switch (mode) {
    case Mode::Preview: return "preview";
    case Mode::Run: return "run";
    case Mode::ProtocolRun: return "protocol";
    case Mode::ProtocolScreen: return "screen";
    }
    return "?";
}
const char* name(Pacer pacer) { return pacer == Pacer::Ours ? "ours" : "busy-wait"; }

// What one pacer did at one rate in one mode, summed over its slices.
struct Tally {
    std::vector<int64_t> deviations; // interval − period, ns
    int64_t frames = 0;
    int64_t workNs = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int64_t marginNs = -1; // ours: the wake margin at the end of the last slice

    void add(const std::vector<int64_t>& starts, int64_t period)
    {
        for (std::size_t i = 1; i < starts.size(); ++i)
            deviations.push_back(starts[i] - starts[i - 1] - period);
    }
};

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

// Frames the slice can hold, so that recording never allocates while timed.
std::size_t capacityFor(double seconds) { return static_cast<std::size_t>(seconds * 61) + 16; }

// The program's own loop: the window's scheduler, as the program runs it.
void runOurs(TForm1& form, double seconds, Tally& tally)
{
    std::vector<int64_t> starts;
    starts.reserve(capacityFor(seconds));
    int64_t workNs = 0;
    FrameScheduler& scheduler = form.scheduler();
    scheduler.SetFrameObserver([&](int64_t start, int64_t done) {
        starts.push_back(start);
        workNs += done - start;
    });

    MonotonicClock clock;
    const double cpuBefore = cpuSecondsNow();
    const int64_t wallBefore = clock.Now();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    scheduler.Start();
    loop.exec();
    scheduler.Stop();
    tally.cpuSeconds += cpuSecondsNow() - cpuBefore;
    tally.wallSeconds += (clock.Now() - wallBefore) / 1e9;
    scheduler.SetFrameObserver({});

    tally.add(starts, form.pacer().Period());
    tally.frames += static_cast<int64_t>(starts.size());
    tally.workNs += workNs;
    tally.marginNs = scheduler.MarginNs();
}

// The reference: after the frame's work, read the clock and handle all
// pending events, over and over, until more than one period has passed since
// the frame began; that last reading starts the next frame.
void runReference(TForm1& form, double seconds, Tally& tally)
{
    std::vector<int64_t> starts;
    starts.reserve(capacityFor(seconds));
    int64_t workNs = 0;
    FramePacer& pacer = form.pacer();
    MonotonicClock clock;

    const double cpuBefore = cpuSecondsNow();
    pacer.StartFrame(clock.Now());
    const int64_t wallBefore = pacer.LastTick();
    const int64_t end = wallBefore + static_cast<int64_t>(seconds * 1e9);
    for (;;) {
        const int64_t start = pacer.LastTick();
        form.IdleTick();
        const int64_t done = clock.Now();
        starts.push_back(start);
        workNs += done - start;
        if (done >= end)
            break;
        int64_t now = 0;
        do {
            now = clock.Now();
            QCoreApplication::processEvents();
        } while (!pacer.PeriodElapsed(now));
        pacer.StartFrame(now);
    }
    tally.cpuSeconds += cpuSecondsNow() - cpuBefore;
    tally.wallSeconds += (clock.Now() - wallBefore) / 1e9;

    tally.add(starts, pacer.Period());
    tally.frames += static_cast<int64_t>(starts.size());
    tally.workNs += workNs;
}

// Brings the window to the preview or to a fresh run at the given rate, with
// no frame loop going.
void enter(TForm1& form, Mode mode, int frameRate)
{
    form.scheduler().Stop();
    if (form.experiment().State().RunState == rsRunning)
        form.StopRunClick();
    form.TrackBar1->setValue(frameRate);
    for (int i = 0; i < 3 && form.experiment().State().RunState != rsPreview; ++i)
        form.IdleTick();
    if (mode == Mode::Run)
        form.StartRunClick();
    QCoreApplication::processEvents();
}

// A window running a protocol of one-minute rows at `frameRate`, both axes
// disturbed and under mouse control, in the participant's view: on its first
// instruction screen, or (ProtocolRun) in the first row's run. Runs are kept
// in memory only.
std::unique_ptr<TForm1> protocolForm(Mode mode, int frameRate)
{
    ProtocolStart start;
    start.File.FileName = "bench.csv";
    start.File.Sha256 = std::string(64, '0');
    for (int i = 0; i < 4; ++i) {
        ProtocolRow row;
        row.Row = i + 1;
        row.Plan.Condition = "bench";
        row.Plan.Axes.ControlX = row.Plan.Axes.ControlY = row.Plan.Axes.DisturbX = row.Plan.Axes.DisturbY = true;
        row.Plan.FrameRate = frameRate;
        row.Plan.RunLength = RunLengthFor(frameRate);
        start.File.Rows.push_back(row);
        start.RunOrder.push_back(static_cast<std::size_t>(i));
    }
    SessionSettings session;
    session.Participant = "bench";
    session.Protocol = std::move(start);
    auto form = std::make_unique<TForm1>(nullptr, session);
    form->scheduler().Stop();
    form->show();
    QCoreApplication::processEvents();
    if (mode == Mode::ProtocolRun)
        form->StartMarkClick();
    QCoreApplication::processEvents();
    return form;
}

bool isProtocol(Mode mode) { return mode == Mode::ProtocolRun || mode == Mode::ProtocolScreen; }

double threadCpuSecondsNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The frame's work back to back, with no pacing: its CPU time per frame, which
// unlike the paced figures does not grow when the machine is busy.
double workAloneUs(TForm1& form, Mode mode)
{
    constexpr int Frames = 300;
    std::unique_ptr<TForm1> session;
    if (isProtocol(mode))
        session = protocolForm(mode, 450);
    else
        enter(form, mode, 450);
    TForm1& target = session ? *session : form;
    const double before = threadCpuSecondsNow();
    for (int i = 0; i < Frames; ++i)
        target.IdleTick();
    return (threadCpuSecondsNow() - before) / Frames * 1e6;
}

struct Figures {
    double mean, p50, p99, max; // µs
    int64_t over1ms;
    double cpuPercent;
    double workUs;
};

Figures figures(Tally tally)
{
    Figures f{};
    std::vector<int64_t>& d = tally.deviations;
    if (!d.empty()) {
        std::sort(d.begin(), d.end());
        const auto rank = [&](double q) {
            const auto index = static_cast<std::size_t>(std::ceil(q * static_cast<double>(d.size()))) - 1;
            return d[std::min(index, d.size() - 1)] / 1e3;
        };
        double sum = 0;
        for (int64_t v : d)
            sum += static_cast<double>(v);
        f.mean = sum / static_cast<double>(d.size()) / 1e3;
        f.p50 = rank(0.50);
        f.p99 = rank(0.99);
        f.max = d.back() / 1e3;
        f.over1ms = std::count_if(d.begin(), d.end(), [](int64_t v) { return v > 1'000'000; });
    }
    f.cpuPercent = tally.wallSeconds > 0 ? 100.0 * tally.cpuSeconds / tally.wallSeconds : 0;
    f.workUs = tally.frames > 0 ? static_cast<double>(tally.workNs) / static_cast<double>(tally.frames) / 1e3 : 0;
    return f;
}

Options parseOptions(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--slices" && i + 1 < argc)
            options.slices = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--screen" && i + 1 < argc
                 && std::sscanf(argv[++i], "%dx%d", &options.screenWidth, &options.screenHeight) == 2) {
        }
        else {
            std::fprintf(stderr, "usage: %s [--seconds N per pacer, rate and mode] [--slices K] [--screen WxH]\n", argv[0]);
            std::exit(2);
        }
    }
    if (!(options.seconds > 0)) {
        std::fprintf(stderr, "--seconds must be positive\n");
        std::exit(2);
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    const Options options = parseOptions(argc, argv);
    // Offscreen unless told otherwise, on a screen of the chosen size.
    char screenFile[] = "/tmp/pacing-screen-XXXXXX";
    const int screenFd = mkstemp(screenFile);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screenFd >= 0) {
        std::ofstream(screenFile) << "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": "
                                  << options.screenWidth << ", \"height\": " << options.screenHeight
                                  << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screenFile);
    }
    QApplication application(argc, argv);
    if (screenFd >= 0) {
        close(screenFd);
        unlink(screenFile);
    }

    TForm1 form;
    form.scheduler().Stop();
    form.show();
    QCoreApplication::processEvents();
    // A live experiment: both axes disturbed and under mouse control.
    for (QCheckBox* box : {form.CheckBox7, form.CheckBox8, form.SetDisturbX, form.SetDisturbY})
        box->click();

    const double previewWork = workAloneUs(form, Mode::Preview);
    const double runWork = workAloneUs(form, Mode::Run);
    const double protocolWork = workAloneUs(form, Mode::ProtocolRun);
    const double screenWork = workAloneUs(form, Mode::ProtocolScreen);

    const double slice = options.seconds / options.slices;
    std::printf("pacing benchmark: %.1f s per pacer, rate and mode, in %d slices; window %dx%d on %s\n"
                "load average at start %s\n",
                options.seconds, options.slices, form.width(), form.height(),
                qgetenv("QT_QPA_PLATFORM").left(9).constData(), loadAverage().c_str());
    if (slice > 59)
        std::printf("note: run slices are cut at 59 s (a run lasts 60 s)\n");
    std::fflush(stdout);

    const Mode modes[] = {Mode::Preview, Mode::Run, Mode::ProtocolRun, Mode::ProtocolScreen};
    const int rates[] = {150, 450, 600};
    struct Row {
        Mode mode;
        int rate;
        Tally ours, reference;
    };
    std::vector<Row> rows;
    for (Mode mode : modes) {
        for (int rate : rates) {
            // A screen keeps the frame rate the session began with; a row's
            // own rate applies from its run's start.
            if (mode == Mode::ProtocolScreen && rate != 450)
                continue;
            Row row{mode, rate, {}, {}};
            const bool running = mode == Mode::Run || mode == Mode::ProtocolRun;
            const double seconds = running ? std::min(slice, 59.0) : slice;
            for (int i = 0; i < options.slices; ++i) {
                if (isProtocol(mode)) {
                    runOurs(*protocolForm(mode, rate), seconds, row.ours);
                    runReference(*protocolForm(mode, rate), seconds, row.reference);
                    continue;
                }
                enter(form, mode, rate);
                runOurs(form, seconds, row.ours);
                enter(form, mode, rate);
                runReference(form, seconds, row.reference);
            }
            rows.push_back(std::move(row));
        }
    }

    std::printf("\n%-8s %5s %-10s %7s %9s %9s %9s %9s %5s %6s %8s %9s\n", "mode", "fps", "pacer", "frames",
                "mean us", "p50 us", "p99 us", "max us", ">1ms", "CPU %", "work us", "margin us");
    for (const Row& row : rows) {
        for (Pacer pacer : {Pacer::Ours, Pacer::Reference}) {
            const Tally& tally = pacer == Pacer::Ours ? row.ours : row.reference;
            const Figures f = figures(tally);
            char margin[16] = "-";
            if (tally.marginNs >= 0)
                std::snprintf(margin, sizeof margin, "%.0f", tally.marginNs / 1e3);
            std::printf("%-8s %5.1f %-10s %7lld %9.1f %9.1f %9.1f %9.1f %5lld %6.1f %8.1f %9s\n", name(row.mode),
                        row.rate / 10.0, name(pacer), static_cast<long long>(tally.frames), f.mean, f.p50, f.p99,
                        f.max, static_cast<long long>(f.over1ms), f.cpuPercent, f.workUs, margin);
        }
    }

    std::printf("\nours / busy-wait\n%-8s %5s %9s %9s\n", "mode", "fps", "p99", "CPU");
    for (const Row& row : rows) {
        const Figures ours = figures(row.ours);
        const Figures reference = figures(row.reference);
        std::printf("%-8s %5.1f %9.2f %9.3f\n", name(row.mode), row.rate / 10.0,
                    reference.p99 != 0 ? ours.p99 / reference.p99 : 0.0,
                    reference.cpuPercent > 0 ? ours.cpuPercent / reference.cpuPercent : 0.0);
    }
    std::printf("\nframe work with repaint alone, CPU per frame: preview %.1f us, run %.1f us, "
                "protocol run %.1f us (%.2f of a run), instruction screen %.1f us\n",
                previewWork, runWork, protocolWork, runWork > 0 ? protocolWork / runWork : 0.0, screenWork);
    std::printf("load average at end %s\n", loadAverage().c_str());
    return 0;
}
