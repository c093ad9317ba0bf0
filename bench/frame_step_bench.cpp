// The core cost of one frame: disturbances, angles, projection and the two path
// walks, over a canvas that draws nothing. What the window's own canvas adds is
// measured separately.
#include "bench/support/NullCanvas.h"
#include "stimulus/CubeFigure.h"
#include "stimulus/FrameStep.h"
#include "stimulus/ProjectPath.h"

#include <benchmark/benchmark.h>


namespace {

// Times FrameStep over a NullCanvas, so only the frame's own work counts, in run mode (with
// control on or off, chosen by the benchmark argument) and in preview mode, and ProjectPath on its
// own. DisturbedFigure sets the cube path and turns disturbance on for both axes. Each loop nudges
// one input by 1e-4 per iteration, the mouse, the set point or the angle, so no frame repeats the
// previous one's input.
struct Figure {
    StimulusState Stimulus;
    AxisSettings Axes;
};

Figure DisturbedFigure(bool controlled)
{
    Figure figure;
    figure.Stimulus.CubePath = CubeFigure;
    figure.Axes.ControlX = figure.Axes.ControlY = controlled;
    figure.Axes.DisturbX = figure.Axes.DisturbY = true;
    return figure;
}

void BM_FrameStepRun(benchmark::State& bench)
{
    // The argument is 0 or 1, registered below under the name "controlled".
    Figure figure = DisturbedFigure(bench.range(0) != 0);
    NullCanvas canvas;
    double mouse = 0.0;
    for (auto _ : bench) {
        mouse += 1e-4;
        figure.Axes.MouseX = mouse;
        // The third argument, true here and false in the preview benchmark, is the only difference
        // in how the two call FrameStep.
        benchmark::DoNotOptimize(FrameStep(figure.Stimulus, figure.Axes, true, canvas));
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_FrameStepRun)->ArgName("controlled")->Arg(0)->Arg(1);

void BM_FrameStepPreview(benchmark::State& bench)
{
    Figure figure = DisturbedFigure(false);
    NullCanvas canvas;
    for (auto _ : bench) {
        figure.Axes.SetX += 1e-4;
        benchmark::DoNotOptimize(FrameStep(figure.Stimulus, figure.Axes, false, canvas));
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_FrameStepPreview);

void BM_ProjectPath(benchmark::State& bench)
{
    TScreenPath target{};
    double angle = 0.0;
    for (auto _ : bench) {
        angle += 1e-4;
        // Opposite angles on the two axes, projected for a 1920 by 1080 screen.
        ProjectPath(CubeFigure, target, PathLength, angle, -angle, 1920, 1080);
        benchmark::DoNotOptimize(target);
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_ProjectPath);

} // namespace
