#include "experiment/SwapLoop.h"

#include "experiment/EvenRate.h"

#include <algorithm>
#include <cmath>

SwapLoop::Step SwapLoop::Swapped(int64_t time, int32_t refreshesPerFrame, int64_t refreshPeriod,
                                 std::optional<int64_t> counter)
{
    Step step;
    if (!pacing_)
        pacing_.emplace(refreshesPerFrame, refreshPeriod);
    const DisplayPacing::Swap swap = pacing_->Swapped(time, counter);
    step.FrameShown = swap.NewFrame;
    step.Missed = swap.Missed;
    step.Counted = swap.Counted;
    step.DrawNext = pacing_->NextSwapIsNewFrame();
    // A new rate starts its own count at the swap that brings its first
    // frame; misses are not counted across the change.
    if (step.DrawNext
        && (pacing_->RefreshesPerFrame() != std::max<int32_t>(refreshesPerFrame, 1)
            || pacing_->Period() != std::max<int64_t>(refreshPeriod, 1)))
        pacing_.reset();
    return step;
}

int32_t RefreshesPerFrameAt(int32_t frameRate, double refreshHz)
{
    if (frameRate <= 0 || !(refreshHz > 0))
        return 1;
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(RateOn(frameRate, refreshHz).RefreshesPerFrame)));
}
