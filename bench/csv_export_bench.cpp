// necker-data csv's text of a full 3600-sample recording, whose values are
// whole thousandths as the window saves them, and the shortest decimals on
// their own: written by AppendShortestDecimal against std::to_chars for
// every value, in one benchmark that alternates them and reports the ratio
// of their CPU times.
#include "cli/CsvText.h"
#include "cli/ShortestDecimal.h"
#include "data/ReadDataFile.h"
#include "data/WriteDataFile.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// A recording as it reads back from its file: three decimals per value.
std::vector<TSample> SavedRun()
{
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> angle(-3.5, 3.5);
    std::vector<TSample> samples(MaxSamples);
    for (TSample& sample : samples) {
        for (int plot = 1; plot <= SeriesCount; ++plot)
            SetSeriesValue(sample, plot, angle(random));
    }
    return ParseDataFile(DataFileText(samples));
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_SamplesCsv3600(benchmark::State& bench)
{
    const std::vector<TSample> samples = SavedRun();
    std::size_t bytes = 0;
    for (auto _ : bench) {
        const std::string text = SamplesCsv(samples, std::nullopt);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    bench.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SamplesCsv3600)->Unit(benchmark::kMillisecond);

void BM_ShortestDecimalsAgainstToChars3600(benchmark::State& bench)
{
    std::vector<double> values;
    for (const TSample& sample : SavedRun()) {
        for (int plot = 1; plot <= SeriesCount; ++plot)
            values.push_back(SeriesValue(sample, plot));
    }
    std::string text;
    text.reserve(values.size() * 8);
    const auto ours = [&] {
        text.clear();
        for (const double value : values)
            AppendShortestDecimal(text, value);
        benchmark::DoNotOptimize(text.data());
    };
    const auto standard = [&] {
        text.clear();
        char buffer[32];
        for (const double value : values)
            text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        benchmark::DoNotOptimize(text.data());
    };
    double oursTotal = 0.0;
    double standardTotal = 0.0;
    bool oursFirst = true;
    const auto timed = [](auto work, double& total) {
        const double start = ThreadSeconds();
        work();
        total += ThreadSeconds() - start;
    };
    for (auto _ : bench) {
        if (oursFirst) {
            timed(ours, oursTotal);
            timed(standard, standardTotal);
        } else {
            timed(standard, standardTotal);
            timed(ours, oursTotal);
        }
        oursFirst = !oursFirst;
    }
    const auto microseconds = [&](double total) {
        return total * 1e6 / static_cast<double>(bench.iterations());
    };
    bench.counters["ours_us"] = microseconds(oursTotal);
    bench.counters["to_chars_us"] = microseconds(standardTotal);
    bench.counters["speedup"] = standardTotal / oursTotal;
}
BENCHMARK(BM_ShortestDecimalsAgainstToChars3600)->Unit(benchmark::kMillisecond);

} // namespace
