// necker-data import's parse of a 3600-row CSV as `necker-data csv` writes
// it: read a chunk at a time from the file, as the import does, against the
// whole file read into memory first and parsed from there, in one benchmark
// that reports the ratio of their times.
#include "cli/CsvText.h"
#include "data/FileSource.h"
#include "data/ReadWholeFile.h"

#include "bench/support/StreamingVersusWhole.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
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

// The import of a full run read as the file arrives against read whole.
void BM_StreamingVersusWholeFileImport3600(benchmark::State& bench)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("necker-csv-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "run.csv").string();
    std::ofstream(path, std::ios::binary) << FullRunCsv();

    CompareStreamingWithWholeFile(
        bench,
        [&] {
            FileSource source(path);
            benchmark::DoNotOptimize(ParseSamplesCsv(source));
        },
        [&] { benchmark::DoNotOptimize(ParseSamplesCsv(ReadWholeFile(path))); });
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StreamingVersusWholeFileImport3600)->Unit(benchmark::kMillisecond);

} // namespace
