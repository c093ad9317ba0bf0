// Saving and loading a full 3600-sample ".nck" file, and the in-memory text
// work on its own, so disk time and formatting time can be told apart. The
// streaming reader is also run against the whole-file reader it replaced, in
// one benchmark, which reports the ratio of their times.
#include "data/FormatNumber.h"
#include "experiment/LoadData.h"
#include "data/ReadDataFile.h"
#include "experiment/SaveData.h"
#include "data/WriteDataFile.h"
#include "experiment/DataSet.h"
#include "tests/support/FakeDialogs.h"
#include "bench/support/WholeFileReader.h"

#include "bench/support/StreamingVersusWhole.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>

namespace {

// Times saving and loading a full .nck file through SaveData and LoadData with fake dialogs, the
// text build and parse in memory alone, the streaming reader against the whole-file reader, and
// AppendNumber on one value. Every benchmark builds its own state here: all MaxSamples samples
// hold seeded angles from -3.5 to 3.5 rad (seed 2024, so each run sees the same values), and Count
// is set to MaxSamples so the data set reads as a full run. File benchmarks work in a BenchFolder,
// a scratch folder under the system's temp directory that is removed with its contents on
// destruction.
std::unique_ptr<DataSet> FullState()
{
    auto state = std::make_unique<DataSet>();
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> angle(-3.5, 3.5);
    for (TSample& sample : state->Samples) {
        for (int plot = 1; plot <= SeriesCount; ++plot)
            SetSeriesValue(sample, plot, angle(random));
    }
    state->Count = MaxSamples;
    return state;
}

class BenchFolder {
public:
    // The random number in the name keeps two benchmark processes from likely sharing one folder.
    BenchFolder()
        : path_(std::filesystem::temp_directory_path()
                / ("necker-data-bench-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void BM_SaveData3600(benchmark::State& bench)
{
    const auto state = FullState();
    BenchFolder folder;
    FakeDialogs dialogs;
    for (auto _ : bench) {
        // Each save gets its own queued answer naming the same file, so every iteration writes
        // over one file rather than filling the folder.
        dialogs.saveAnswers.push_back(folder.file("bench.nck"));
        SaveData(*state, dialogs);
    }
}
BENCHMARK(BM_SaveData3600)->Unit(benchmark::kMillisecond);

void BM_LoadData3600(benchmark::State& bench)
{
    auto state = FullState();
    BenchFolder folder;
    FakeDialogs dialogs;
    dialogs.saveAnswers.push_back(folder.file("bench.nck"));
    // The file is saved once before the loop, so every timed load reads the same bytes and only
    // loading is measured.
    SaveData(*state, dialogs);
    for (auto _ : bench) {
        dialogs.openAnswers.push_back(folder.file("bench.nck"));
        // One open answer is queued per load, the same way the saves queue theirs.
        benchmark::DoNotOptimize(LoadData(*state, dialogs));
    }
}
BENCHMARK(BM_LoadData3600)->Unit(benchmark::kMillisecond);

void BM_DataFileText3600(benchmark::State& bench)
{
    const auto state = FullState();
    for (auto _ : bench)
        benchmark::DoNotOptimize(DataFileText(std::span<const TSample>(state->Samples)));
}
BENCHMARK(BM_DataFileText3600)->Unit(benchmark::kMillisecond);

void BM_ParseDataFile3600(benchmark::State& bench)
{
    const auto state = FullState();
    // The text is built once outside the loop, so only the parse is timed; the bytes processed are
    // iterations times this text's size.
    const std::string text = DataFileText(std::span<const TSample>(state->Samples));
    for (auto _ : bench)
        benchmark::DoNotOptimize(ParseDataFile(text));
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * text.size()));
}
BENCHMARK(BM_ParseDataFile3600)->Unit(benchmark::kMillisecond);

// The same 3600-sample file read by the streaming reader and by the reader
// that takes the whole file first.
void BM_StreamingVersusWholeFileRead3600(benchmark::State& bench)
{
    const auto state = FullState();
    BenchFolder folder;
    const std::string path = folder.file("bench.nck");
    FakeDialogs dialogs;
    dialogs.saveAnswers.push_back(path);
    SaveData(*state, dialogs);

    // Both readers take the file saved just above; the first lambda is the streaming reader and
    // the second the whole-file reader.
    CompareStreamingWithWholeFile(bench, [&] { benchmark::DoNotOptimize(ReadDataFile(path)); },
                                  [&] { benchmark::DoNotOptimize(whole_file::ReadDataFile(path)); });
}
BENCHMARK(BM_StreamingVersusWholeFileRead3600)->Unit(benchmark::kMillisecond);

void BM_FormatNumber(benchmark::State& bench)
{
    std::string out;
    double value = 1.0471975511965976;
    for (auto _ : bench) {
        out.clear();
        AppendNumber(out, value);
        benchmark::DoNotOptimize(out.data());
        // Flipping the sign keeps the formatted value from being a loop constant, while its digits
        // stay the same every call.
        value = -value;
    }
}
BENCHMARK(BM_FormatNumber);

} // namespace
