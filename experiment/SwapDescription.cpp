#include "experiment/SwapDescription.h"

#include <algorithm>
#include <limits>
#include <vector>

void DescribeSwaps(std::span<const int64_t> swapTimes, int64_t missedRefreshes, std::span<const int64_t> frameStarts,
                   int32_t recorded, int64_t tickFrequency, RunSidecar& sidecar)
{
    if (frameStarts.empty() || recorded <= 0)
        return;
    const double frequency = static_cast<double>(std::max<int64_t>(tickFrequency, 1));
    const std::size_t count = std::min(swapTimes.size(), static_cast<std::size_t>(recorded));
    std::vector<double> times(count);
    for (std::size_t i = 0; i < count; ++i)
        times[i] = static_cast<double>(swapTimes[i] - frameStarts[0]) / frequency;
    sidecar.SwapTimesS = std::move(times);
    sidecar.MissedRefreshes =
        static_cast<int32_t>(std::clamp<int64_t>(missedRefreshes, 0, std::numeric_limits<int32_t>::max()));
}
