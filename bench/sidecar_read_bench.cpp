// Reading the window's sidecar of a full run (3600 frame times): the quick
// way through simdjson against nlohmann's parser alone, both with every check
// of the sidecar reader. The slow side is the same sidecar with its program
// version written as a "\u" escape, which the quick reader leaves to
// nlohmann. The two take turns; reports both and their ratio.
#include "data/RunSidecar.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace {

std::string WindowsSidecar()
{
    RunSidecar sidecar;
    sidecar.ProgramVersion = "bench";
    sidecar.Participant = "P001";
    sidecar.Session = "1";
    sidecar.Run = 1;
    sidecar.FrameRate = 60.0;
    sidecar.RunLength = 3600;
    sidecar.Samples = 3600;
    sidecar.StoppedEarly = false;
    sidecar.ControlX = sidecar.ControlY = sidecar.DisturbX = sidecar.DisturbY = true;
    sidecar.Timing = RunSidecarTiming{3600, 60.0, 60.0, 17.1, 0};
    std::vector<double> times(3600);
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = static_cast<double>(i) / 60.0 + (i % 7) * 1.3e-5;
    sidecar.FrameTimesS = times;
    return RunSidecarText(sidecar);
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_QuickAgainstNlohmannSidecar3600(benchmark::State& bench)
{
    const std::string quick = WindowsSidecar();
    std::string slow = quick;
    slow.replace(slow.find("\"bench\""), 7, "\"\\u0062ench\"");
    if (!(ParseRunSidecar(quick) == ParseRunSidecar(slow))) {
        bench.SkipWithError("the two sidecars differ");
        return;
    }
    double quickTotal = 0;
    double slowTotal = 0;
    bool quickFirst = true;
    const auto timed = [](const std::string& text, double& total) {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(ParseRunSidecar(text));
        total += ThreadSeconds() - start;
    };
    for (auto _ : bench) {
        if (quickFirst) {
            timed(quick, quickTotal);
            timed(slow, slowTotal);
        } else {
            timed(slow, slowTotal);
            timed(quick, quickTotal);
        }
        quickFirst = !quickFirst;
    }
    const auto milliseconds = [&](double total) { return total * 1e3 / static_cast<double>(bench.iterations()); };
    bench.counters["quick_ms"] = milliseconds(quickTotal);
    bench.counters["nlohmann_ms"] = milliseconds(slowTotal);
    bench.counters["speed_up"] = slowTotal / quickTotal;
}
BENCHMARK(BM_QuickAgainstNlohmannSidecar3600)->Unit(benchmark::kMillisecond);

} // namespace
