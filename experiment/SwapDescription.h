#pragma once

#include "data/RunSidecar.h"

#include <cstdint>
#include <span>

// Where the display paced the run's frames: its sidecar's swap times, in
// seconds from the start of its first frame, as many as its `recorded`
// samples at most, and the refreshes missed between its frames, with what
// counted them. `swapCounters`: the driver's refresh counter at each swap,
// where it placed them all (none otherwise); kept beside the times, counted
// from the first, while it rises. Nothing is said without a frame start to
// count from.
void DescribeSwaps(std::span<const int64_t> swapTimes, std::span<const int64_t> swapCounters, int64_t missedRefreshes,
                   std::span<const int64_t> frameStarts, int32_t recorded, int64_t tickFrequency, RunSidecar& sidecar);

// The sidecar's `missed_refreshes_source`.
inline constexpr const char* CountedByRefreshCounter = "refresh-counter";
inline constexpr const char* CountedBySwapTimes = "swap-times";
