#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

// Times two ways of reading the same file in every iteration, alternating
// which goes first so that both see the same cache and machine load, in the
// thread's CPU time. Reports "streaming_ms", "whole_file_ms" and "ratio"
// (streaming over whole file: at most 1 means reading as the file arrives
// costs nothing).
template <typename Streaming, typename Whole>
void CompareStreamingWithWholeFile(benchmark::State& bench, Streaming streaming, Whole whole)
{
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    const auto timed = [&](auto work, double& total) {
        const double start = threadSeconds();
        work();
        total += threadSeconds() - start;
    };
    double streamingTotal = 0;
    double wholeTotal = 0;
    bool streamingFirst = true;
    for (auto _ : bench) {
        if (streamingFirst) {
            timed(streaming, streamingTotal);
            timed(whole, wholeTotal);
        } else {
            timed(whole, wholeTotal);
            timed(streaming, streamingTotal);
        }
        streamingFirst = !streamingFirst;
    }
    const auto milliseconds = [&](double total) { return total * 1e3 / static_cast<double>(bench.iterations()); };
    bench.counters["streaming_ms"] = milliseconds(streamingTotal);
    bench.counters["whole_file_ms"] = milliseconds(wholeTotal);
    bench.counters["ratio"] = streamingTotal / wholeTotal;
}
