// necker-data import's parse of a 3600-row CSV as `necker-data csv` writes
// it: read a chunk at a time from the file, as the import does, against the
// whole file read into memory first and parsed from there, in one benchmark
// that reports the ratio of their times.
#include "cli/CsvText.h"
#include "data/FileSource.h"
#include "data/ReadWholeFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace {

std::string FullRunCsv()
{
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> angle(-3.5, 3.5);
    std::vector<TSample> samples(MaxSamples);
    std::vector<double> times(MaxSamples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (int plot = 1; plot <= SeriesCount; ++plot)
            SetSeriesValue(samples[i], plot, angle(random));
        times[i] = static_cast<double>(i) / 60.0;
    }
    return SamplesCsv(samples, times);
}

double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Each iteration parses the file both ways, alternating which goes first, so
// both see the same cache and machine load; times are the thread's CPU time.
// "ratio" is streaming time over whole-file time: at most 1 means reading as
// the file arrives costs nothing.
void BM_StreamingVersusWholeFileImport3600(benchmark::State& bench)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("necker-csv-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "run.csv").string();
    std::ofstream(path, std::ios::binary) << FullRunCsv();

    double streaming = 0;
    double whole = 0;
    const auto timeStreaming = [&] {
        const double start = ThreadSeconds();
        FileSource source(path);
        benchmark::DoNotOptimize(ParseSamplesCsv(source));
        streaming += ThreadSeconds() - start;
    };
    const auto timeWhole = [&] {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(ParseSamplesCsv(ReadWholeFile(path)));
        whole += ThreadSeconds() - start;
    };
    bool streamingFirst = true;
    for (auto _ : bench) {
        if (streamingFirst) {
            timeStreaming();
            timeWhole();
        } else {
            timeWhole();
            timeStreaming();
        }
        streamingFirst = !streamingFirst;
    }
    const auto milliseconds = [&](double total) { return total * 1e3 / static_cast<double>(bench.iterations()); };
    bench.counters["streaming_ms"] = milliseconds(streaming);
    bench.counters["whole_file_ms"] = milliseconds(whole);
    bench.counters["ratio"] = streaming / whole;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StreamingVersusWholeFileImport3600)->Unit(benchmark::kMillisecond);

} // namespace
