// The control model fit of necker-data fit: one axis of a full 60 s run at
// 60 fps (3600 samples) over delays of 0 to 500 ms (31 delays). Goal: under
// 100 ms. One run of the model alone is timed beside it; their ratio is the
// number of model runs a fit costs.
#include "analysis/ControlModelFit.h"
#include "tests/support/WanderingDisturbance.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double Fps = 60.0;
constexpr std::size_t Samples = 3600;

struct Axis {
    std::vector<double> Disturbance = WanderingDisturbance(Samples, Fps, 7);
    std::vector<double> Mouse = SimulateControlModel(Disturbance, 0.0, 4.0, 9, 0.1, Fps);
};

void BM_FitOneAxis3600Samples31Delays(benchmark::State& bench)
{
    const Axis axis;
    const int maxDelay = DelaySamples(500.0, Fps);
    for (auto _ : bench)
        benchmark::DoNotOptimize(FitControlModel(axis.Mouse, axis.Disturbance, Fps, maxDelay));
}
BENCHMARK(BM_FitOneAxis3600Samples31Delays)->Unit(benchmark::kMillisecond);

void BM_OneModelRun3600Samples(benchmark::State& bench)
{
    const Axis axis;
    for (auto _ : bench)
        benchmark::DoNotOptimize(SimulateControlModel(axis.Disturbance, 0.0, 4.0, 9, 0.1, Fps));
}
BENCHMARK(BM_OneModelRun3600Samples)->Unit(benchmark::kMicrosecond);

} // namespace
