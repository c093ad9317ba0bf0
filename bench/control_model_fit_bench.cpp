// The control model fit of necker-data fit: one axis of a full 60 s run at
// 60 fps (3600 samples) over delays of 0 to 500 ms (31 delays). Goal: under
// 5 ms of CPU. The search as it first was (grid and golden section, kept in
// bench/support) runs in the same benchmark, alternating with today's, and the
// ratio of their CPU times is reported. One run of the model alone is timed
// beside them; a fit's time over it is the number of model runs it costs.
#include "analysis/ControlModelFit.h"
#include "bench/support/GridGoldenSectionFit.h"
#include "tests/support/WanderingDisturbance.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace {

constexpr double Fps = 60.0;
constexpr std::size_t Samples = 3600;

struct Axis {
    std::vector<double> Disturbance = WanderingDisturbance(Samples, Fps, 7);
    std::vector<double> Mouse = SimulateControlModel(Disturbance, 0.0, 4.0, 9, 0.1, Fps);
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_FitOneAxis3600Samples31Delays(benchmark::State& bench)
{
    const Axis axis;
    const int maxDelay = DelaySamples(500.0, Fps);
    double today = 0.0;
    double first = 0.0;
    const auto timed = [](auto work, double& total) {
        const double start = ThreadSeconds();
        work();
        total += ThreadSeconds() - start;
    };
    const auto fit = [&] {
        benchmark::DoNotOptimize(FitControlModel(axis.Mouse, axis.Disturbance, Fps, maxDelay));
    };
    const auto firstSearch = [&] {
        benchmark::DoNotOptimize(
            grid_golden_section::Search(axis.Mouse, axis.Disturbance, Fps, maxDelay));
    };
    bool todayFirst = true;
    for (auto _ : bench) {
        if (todayFirst) {
            timed(fit, today);
            timed(firstSearch, first);
        } else {
            timed(firstSearch, first);
            timed(fit, today);
        }
        todayFirst = !todayFirst;
    }
    const auto milliseconds = [&](double total) {
        return total * 1e3 / static_cast<double>(bench.iterations());
    };
    bench.counters["fit_cpu_ms"] = milliseconds(today);
    bench.counters["first_search_cpu_ms"] = milliseconds(first);
    bench.counters["speedup"] = first / today;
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
