/*
 * ShownTimes fills its fixed buffer in frame order during a run. SummariseShownLatency pairs such
 * times with frame starts by index and gives the median, 99th percentile and maximum in
 * milliseconds.
 */
#include "experiment/ShownTimes.h"

#include <algorithm>

ShownTimes::ShownTimes(std::size_t capacity) : times_(capacity) {}

void ShownTimes::Shown(std::size_t frame, int64_t at)
{
    // Frames past the room taken at construction are dropped; the buffer never grows.
    if (frame != stored_ || stored_ >= times_.size())
        return;
    times_[stored_++] = at;
}

std::optional<ShownLatency> SummariseShownLatency(std::span<const int64_t> starts, std::span<const int64_t> shown,
                                                  int64_t tickFrequency)
{
    const std::size_t count = std::min(starts.size(), shown.size());
    if (count == 0)
        return std::nullopt;
    std::vector<int64_t> latencies(count);
    for (std::size_t i = 0; i < count; ++i)
        latencies[i] = shown[i] - starts[i];
    std::sort(latencies.begin(), latencies.end());
    // Tick frequencies below 1 count as 1, so nothing is divided by zero.
    const double perMs = static_cast<double>(std::max<int64_t>(tickFrequency, 1)) / 1000.0;
    const auto ms = [&](double counts) { return counts / perMs; };
    const std::size_t middle = count / 2;
    const double median = count % 2 == 1
        ? static_cast<double>(latencies[middle])
        : (static_cast<double>(latencies[middle - 1]) + static_cast<double>(latencies[middle])) / 2.0;
    // The nearest rank: the ceil(0.99 n)-th smallest, in whole numbers.
    const std::size_t rank = (count * 99 + 99) / 100;
    // With 10 frames the rank is (990 + 99) / 100 = 10, the largest; with 200 it is 198.
    return ShownLatency{ms(median), ms(static_cast<double>(latencies[rank - 1])),
                        ms(static_cast<double>(latencies.back()))};
}
