/*
 * Writes a run's swap timing into its sidecar. Swap times become seconds from the first frame
 * start, and the missed count is clamped into int32. When the driver's counters are valid for
 * every kept swap, they become refreshes from the first and set the misses' source.
 */
#include "experiment/SwapDescription.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Counted from the first, while every one rises and fits the sidecar's whole
// numbers; nothing otherwise.
std::optional<std::vector<int32_t>> RefreshesFromFirst(std::span<const int64_t> counters)
{
    if (counters.empty())
        return std::nullopt;
    std::vector<int32_t> refreshes(counters.size());
    for (std::size_t i = 0; i < counters.size(); ++i) {
        const int64_t refresh = counters[i] - counters[0];
        // One counter not above the one before, or a span past int32, drops them all: 100, 102,
        // 102 gives nothing.
        if (refresh > std::numeric_limits<int32_t>::max() || (i > 0 && counters[i] <= counters[i - 1]))
            return std::nullopt;
        refreshes[i] = static_cast<int32_t>(refresh);
    }
    return refreshes;
}

} // namespace

void DescribeSwaps(std::span<const int64_t> swapTimes, std::span<const int64_t> swapCounters, int64_t missedRefreshes,
                   std::span<const int64_t> frameStarts, int32_t recorded, int64_t tickFrequency, RunSidecar& sidecar)
{
    if (frameStarts.empty() || recorded <= 0)
        return;
    const double frequency = static_cast<double>(std::max<int64_t>(tickFrequency, 1));
    // Swaps past the recorded samples are left out.
    const std::size_t count = std::min(swapTimes.size(), static_cast<std::size_t>(recorded));
    std::vector<double> times(count);
    for (std::size_t i = 0; i < count; ++i)
        times[i] = static_cast<double>(swapTimes[i] - frameStarts[0]) / frequency;
    sidecar.SwapTimesS = std::move(times);
    sidecar.MissedRefreshes =
        static_cast<int32_t>(std::clamp<int64_t>(missedRefreshes, 0, std::numeric_limits<int32_t>::max()));
    // Fewer counters than kept times means none are used, and the misses are then said to come
    // from the swap times.
    sidecar.SwapRefreshes = swapCounters.size() >= count ? RefreshesFromFirst(swapCounters.first(count)) : std::nullopt;
    sidecar.MissedRefreshesSource = sidecar.SwapRefreshes ? CountedByRefreshCounter : CountedBySwapTimes;
}
