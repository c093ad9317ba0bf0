/*
 * Stores one swap time and driver counter per started frame into buffers sized up front, while a
 * run records.
 */
#include "experiment/RunSwaps.h"

RunSwaps::RunSwaps(std::size_t capacity) : times_(capacity), counters_(capacity) {}

void RunSwaps::Begin()
{
    recording_ = true;
    stored_ = 0;
    missed_ = 0;
    counted_ = true;
}

void RunSwaps::FrameShown(int64_t time, int64_t missed, std::size_t framesStarted, std::optional<int64_t> counter)
{
    if (!recording_ || stored_ >= framesStarted || stored_ >= times_.size())
        return;
    // The first stored swap's missed refreshes are not summed, since they come before the run's
    // frames.
    if (stored_ > 0)
        missed_ += missed;
    counted_ = counted_ && counter;
    counters_[stored_] = counter.value_or(0);
    times_[stored_++] = time;
}

void RunSwaps::End()
{
    recording_ = false;
}
