// Saving a run the moment it ends: the longest run (3600 samples) with its
// description (3600 frame times), each file flushed to disk before it is
// renamed into place. This is what stands between the run's last frame and
// the preview's first, so it must stay well under 10 ms. The data file alone
// is measured beside it, so the description's share can be read off.
#include "data/FileSystem.h"
#include "data/RunSidecar.h"
#include "data/SaveFileSafely.h"
#include "data/WriteDataFile.h"
#include "runs/RunArchive.h"
#include "tests/support/RunSidecarExample.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

std::vector<TSample> LongestRun()
{
    std::vector<TSample> samples(MaxSamples);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-1.5, 1.5);
    for (TSample& sample : samples) {
        for (int plot = 1; plot <= SeriesCount; ++plot)
            SetSeriesValue(sample, plot, angle(random));
    }
    return samples;
}

RunSidecar LongestRunSidecar()
{
    RunSidecar sidecar = ExampleRunSidecar(MaxSamples);
    sidecar.FrameRate = 60.0;
    sidecar.RunLength = MaxSamples;
    sidecar.StoppedEarly = false;
    sidecar.ControlX = sidecar.ControlY = sidecar.DisturbX = sidecar.DisturbY = true;
    sidecar.RefreshRate = 60.0;
    sidecar.Generator = RunSidecarGenerator{123456789u, {0.1, -0.2, 0.3}, {-0.4, 0.5, -0.6}};
    sidecar.Timing = RunSidecarTiming{MaxSamples, 60.0, 60.0, 17.2, 0};
    std::vector<double> times(MaxSamples);
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = i / 60.0 + (i % 7) * 1e-6;
    sidecar.FrameTimesS = std::move(times);
    return sidecar;
}

std::filesystem::path BenchFolder()
{
    // Beside the build, on the disk the runs would go to, not in a RAM-backed /tmp.
    const auto folder = std::filesystem::current_path() / "necker-archive-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_SaveRunWithDescription(benchmark::State& bench)
{
    const std::vector<TSample> samples = LongestRun();
    const RunSidecar sidecar = LongestRunSidecar();
    const auto folder = BenchFolder();
    RunArchive archive(folder.string(), std::string("P07"), std::string("2"));
    for (auto _ : bench) {
        const ArchivedRun run = archive.Save(samples, sidecar);
        if (run.Error)
            bench.SkipWithError(run.Error->c_str());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveRunWithDescription)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveDataFileAlone(benchmark::State& bench)
{
    const std::vector<TSample> samples = LongestRun();
    const auto folder = BenchFolder();
    PosixFileSystem fileSystem;
    int n = 0;
    for (auto _ : bench)
        SaveFileSafely((folder / ("run-" + std::to_string(++n) + ".nck")).string(), DataFileText(samples), fileSystem);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveDataFileAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DescriptionText(benchmark::State& bench)
{
    const RunSidecar sidecar = LongestRunSidecar();
    for (auto _ : bench)
        benchmark::DoNotOptimize(RunSidecarText(sidecar));
}
BENCHMARK(BM_DescriptionText)->Unit(benchmark::kMillisecond);

} // namespace
