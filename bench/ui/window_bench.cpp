// What one frame costs on the window side: the frame's drawing into the
// persistent 1920 × 1080 picture, the repaint of the changed region, the whole
// frame as the loop runs it, a full plot, and start-up to the first drawn frame.
//
//   build/bench/ui/window_bench            (QT_QPA_PLATFORM defaults to offscreen)

#include "data/PlotDrawing.h"
#include "data/PlotGeometry.h"
#include "experiment/RecordSample.h"
#include "stimulus/FrameStep.h"
#include "ui/FrameScheduler.h"
#include "canvas/ImageCanvas.h"
#include "ui/TForm1.h"

#include "tests/support/FakeDialogs.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr QSize FullHd(1920, 1080);

ExperimentState runningState()
{
    ExperimentState state;
    state.RunState = rsRunning;
    state.Axes.DisturbX = state.Axes.DisturbY = true;
    state.Axes.ControlX = true;
    state.RunLength = MaxSamples;
    return state;
}

void BM_FrameStepOnImage(benchmark::State& bench)
{
    ImageCanvas canvas(FullHd, Qt::white, QFont());
    canvas.SetPenWidth(2);
    ExperimentState state = runningState();
    for (auto _ : bench) {
        if (state.SampleCount >= MaxSamples - 1)
            state.SampleCount = 0;
        state.Axes.MouseX = std::sin(state.SampleCount * 0.01);
        RecordSample(state, FrameStep(state.Stimulus, state.Axes, true, canvas));
        benchmark::DoNotOptimize(canvas.TakeDirtyRegion());
    }
}
BENCHMARK(BM_FrameStepOnImage)->Unit(benchmark::kMicrosecond);

std::unique_ptr<TForm1> fullHdForm(FakeDialogs& dialogs)
{
    auto form = std::make_unique<TForm1>(&dialogs);
    form->scheduler().Stop();
    form->setWindowState(Qt::WindowNoState);
    form->resize(FullHd);
    form->show();
    QApplication::processEvents();
    form->IdleTick(); // the first frame clears the stage
    return form;
}

// One frame as the loop runs it in a run: work, then the repaint of what changed.
void BM_IdleTickInARun(benchmark::State& bench)
{
    FakeDialogs dialogs;
    auto form = fullHdForm(dialogs);
    form->experiment().SetDisturbXClick(true);
    form->experiment().SetDisturbYClick(true);
    form->experiment().TrackBar1Change(600); // the longest run
    form->experiment().StartRunClick();
    for (auto _ : bench) {
        if (form->experiment().State().RunState != rsRunning) {
            form->IdleTick();
            form->experiment().StartRunClick();
        }
        form->IdleTick();
    }
}
BENCHMARK(BM_IdleTickInARun)->Unit(benchmark::kMicrosecond);

// A window running a protocol of one-minute rows at 60 fps with both axes
// disturbed, in the participant's view resized to 1920 × 1080, on its first
// instruction screen. Runs are kept in memory only.
std::unique_ptr<TForm1> fullHdProtocolForm(FakeDialogs& dialogs)
{
    ProtocolStart start;
    start.File.FileName = "bench.csv";
    start.File.Sha256 = std::string(64, '0');
    for (int i = 0; i < 1000; ++i) {
        ProtocolRow row;
        row.Row = i + 1;
        row.Plan.Condition = "bench";
        row.Plan.Axes.DisturbX = row.Plan.Axes.DisturbY = true;
        row.Plan.FrameRate = 600;
        row.Plan.RunLength = RunLengthFor(600);
        start.File.Rows.push_back(row);
        start.RunOrder.push_back(static_cast<std::size_t>(i));
    }
    SessionSettings session;
    session.Protocol = std::move(start);
    auto form = std::make_unique<TForm1>(&dialogs, session);
    form->scheduler().Stop();
    form->setWindowState(Qt::WindowNoState);
    form->resize(FullHd);
    form->show();
    QApplication::processEvents();
    return form;
}

// The same frame as BM_IdleTickInARun in a protocol's run: compare the two.
void BM_IdleTickInAProtocolRun(benchmark::State& bench)
{
    FakeDialogs dialogs;
    auto form = fullHdProtocolForm(dialogs);
    form->StartMarkClick();
    for (auto _ : bench) {
        if (form->experiment().State().RunState == rsParticipantScreen)
            form->StartMarkClick();
        form->IdleTick();
    }
}
BENCHMARK(BM_IdleTickInAProtocolRun)->Unit(benchmark::kMicrosecond);

// A frame while the instruction screen is up: the screen was drawn once, and
// the frame has nothing to do.
void BM_IdleTickOnAnInstructionScreen(benchmark::State& bench)
{
    FakeDialogs dialogs;
    auto form = fullHdProtocolForm(dialogs);
    for (auto _ : bench)
        form->IdleTick();
}
BENCHMARK(BM_IdleTickOnAnInstructionScreen)->Unit(benchmark::kMicrosecond);

// One frame of the preview: the cube at the slider angles, redrawn in place.
void BM_IdleTickInThePreview(benchmark::State& bench)
{
    FakeDialogs dialogs;
    auto form = fullHdForm(dialogs);
    form->IdleTick();
    for (auto _ : bench)
        form->IdleTick();
}
BENCHMARK(BM_IdleTickInThePreview)->Unit(benchmark::kMicrosecond);

// The repaint alone, of a region the size of the cube's two bounding boxes.
void BM_RepaintCubeRegion(benchmark::State& bench)
{
    FakeDialogs dialogs;
    auto form = fullHdForm(dialogs);
    const QRegion region(QRect(FullHd.width() / 2 - 180, FullHd.height() / 2 - 180, 360, 360));
    for (auto _ : bench)
        form->repaint(region);
}
BENCHMARK(BM_RepaintCubeRegion)->Unit(benchmark::kMicrosecond);

// For comparison in the same run: repainting the whole stage every frame.
void BM_RepaintWholeWindow(benchmark::State& bench)
{
    FakeDialogs dialogs;
    auto form = fullHdForm(dialogs);
    for (auto _ : bench)
        form->repaint();
}
BENCHMARK(BM_RepaintWholeWindow)->Unit(benchmark::kMicrosecond);

// A 3600-sample data set, all six series, drawn into the 1920 × 1080 picture.
void BM_PlotOnImage(benchmark::State& bench)
{
    std::vector<TSample> samples(MaxSamples);
    for (int i = 0; i < MaxSamples; ++i) {
        const double t = i * 0.01;
        samples[i] = {std::sin(t), std::cos(t), 0.5 * std::sin(3 * t), 0.5 * std::cos(2 * t), std::sin(t + 1),
                      std::cos(t + 1)};
    }
    ExperimentState state;
    state.PlotSet.set();
    state.PlotSet.reset(0);
    state.PlotColours = {{{0, 0, 0}, {255, 0, 0}, {255, 200, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {122, 100, 75}}};
    ImageCanvas canvas(FullHd, Qt::white, QFont());
    for (auto _ : bench) {
        const PlotGeometry geometry =
            ComputePlotGeometry(state.PlotSet, samples, state.PlotColours, FullHd.width(), FullHd.height());
        DrawPlot(canvas, geometry);
        benchmark::DoNotOptimize(canvas.TakeDirtyRegion());
    }
}
BENCHMARK(BM_PlotOnImage)->Unit(benchmark::kMillisecond);

// From creating the window to its first drawn cube on the screen.
void BM_StartUpToFirstCube(benchmark::State& bench)
{
    for (auto _ : bench) {
        FakeDialogs dialogs;
        TForm1 form(&dialogs);
        form.scheduler().Stop();
        form.show();
        form.IdleTick(); // reset: panel and white stage
        form.IdleTick(); // the first cube
    }
}
BENCHMARK(BM_StartUpToFirstCube)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication application(argc, argv);
    std::printf("QApplication created in %.1f ms\n", sinceStart.nsecsElapsed() / 1e6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
