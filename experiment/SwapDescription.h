#pragma once

#include "data/RunSidecar.h"

#include <cstdint>
#include <span>

// Where the display paced the run's frames: its sidecar's swap times, in
// seconds from the start of its first frame, as many as its `recorded`
// samples at most, and the refreshes missed between its frames. Nothing is
// said without a frame start to count from.
void DescribeSwaps(std::span<const int64_t> swapTimes, int64_t missedRefreshes, std::span<const int64_t> frameStarts,
                   int32_t recorded, int64_t tickFrequency, RunSidecar& sidecar);
