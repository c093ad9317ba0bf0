// The core cost of one frame: disturbances, angles, projection and the two path
// walks, over a canvas that draws nothing. What the window's own canvas adds is
// measured separately.
#include "bench/support/NullCanvas.h"
#include "experiment/ExperimentState.h"
#include "stimulus/CubeFigure.h"
#include "stimulus/FrameStep.h"
#include "stimulus/ProjectPath.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<ExperimentState> RunningState(bool controlled)
{
    auto state = std::make_unique<ExperimentState>();
    state->CubePath = CubeFigure;
    state->RunState = rsRunning;
    state->RunLength = MaxSamples;
    state->ControlX = state->ControlY = controlled;
    state->DisturbX = state->DisturbY = true;
    return state;
}

void BM_FrameStepRun(benchmark::State& bench)
{
    auto state = RunningState(bench.range(0) != 0);
    NullCanvas canvas;
    for (auto _ : bench) {
        state->MouseX = state->SampleCount * 1e-4;
        if (!FrameStep(*state, canvas))
            state->SampleCount = 0; // a new run, as the reset frame would start it
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_FrameStepRun)->ArgName("controlled")->Arg(0)->Arg(1);

void BM_FrameStepPreview(benchmark::State& bench)
{
    auto state = RunningState(false);
    state->RunState = rsPreview;
    NullCanvas canvas;
    for (auto _ : bench) {
        state->SetX += 1e-4;
        benchmark::DoNotOptimize(FrameStep(*state, canvas));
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
        ProjectPath(CubeFigure, target, PathLength, angle, -angle, 1920, 1080);
        benchmark::DoNotOptimize(target);
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_ProjectPath);

} // namespace
