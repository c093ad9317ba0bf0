/*
 * Turns the times at which buffer swaps completed, and the driver's refresh counter where one is
 * given, into the refresh each swap landed on, whether it brought a new frame, and how many
 * refreshes that frame came late. Swapped asks NextSwapIsNewFrame, places the swap with refreshOf,
 * then moves lastRefresh_ and frameRefresh_ forward. Because Swapped asks the same question as the
 * caller and nothing changes between the two calls, the caller's answer about what to draw matches
 * what gets recorded. SwapsArePaced and MedianInterval judge a start-up burst of swap times, and
 * RefreshPeriod turns a rate into clock counts.
 */
#include "experiment/DisplayPacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Both values are clamped to at least 1, so the division in refreshOf and the per-frame comparison
// never see zero or a negative.
DisplayPacing::DisplayPacing(int32_t refreshesPerFrame, int64_t refreshPeriod)
    : perFrame_(std::max<int32_t>(refreshesPerFrame, 1)), period_(std::max<int64_t>(refreshPeriod, 1))
{
}

int64_t DisplayPacing::refreshOf(int64_t time, std::optional<int64_t> counter)
{
    if (!started_) {
        started_ = true;
        firstTime_ = time;
        firstCounter_ = counter;
        lastCounter_ = counter;
        counted_ = counter.has_value();
        return 0;
    }
    // Once the counter fails to rise or is absent, counted_ stays false for the rest of the run,
    // because only the first swap can set it true.
    if (counted_ && (!counter || *counter <= *lastCounter_))
        counted_ = false;
    lastCounter_ = counter;
    int64_t refresh = 0;
    if (counted_)
        refresh = *counter - *firstCounter_;
    else
        refresh = (time - firstTime_ + period_ / 2) / period_; // to the nearest refresh
    // Two swaps never complete on one refresh; a time reported late and its
    // successor reported on time must not make one.
    return std::max(refresh, lastRefresh_ + 1);
}

DisplayPacing::Swap DisplayPacing::Swapped(int64_t time, std::optional<int64_t> counter)
{
    const bool newFrame = NextSwapIsNewFrame();
    Swap swap;
    swap.Refresh = refreshOf(time, counter);
    swap.Counted = counted_;
    swap.NewFrame = newFrame;
    if (newFrame) {
        // The first frame has no predecessor, so it misses nothing. Example: perFrame_ 2, previous
        // frame at refresh 4, this one at 8: 8-4-2 = 2 missed.
        if (frames_ > 0)
            swap.Missed = std::max<int64_t>(0, swap.Refresh - frameRefresh_ - perFrame_);
        missed_ += swap.Missed;
        frameRefresh_ = swap.Refresh;
        ++frames_;
    }
    lastRefresh_ = swap.Refresh;
    return swap;
}

// Example: perFrame_ 3, and the frame landed at refresh 10. After a swap at 11, 11+1-10 = 2 < 3,
// so the next swap repeats the picture. After a swap at 12, the result is 3, so the next swap
// brings a new frame.
bool DisplayPacing::NextSwapIsNewFrame() const
{
    // The next swap completes on the next refresh at the earliest.
    return !started_ || lastRefresh_ + 1 - frameRefresh_ >= perFrame_;
}

bool SwapsArePaced(std::span<const int64_t> swapTimes, int64_t refreshPeriod)
{
    // This is the integer form of median ≥ 0.9 × period: with a period of 1000, the median must be
    // at least 900.
    return swapTimes.size() >= 2 && MedianInterval(swapTimes) * 10 >= refreshPeriod * 9;
}

int64_t MedianInterval(std::span<const int64_t> times)
{
    if (times.size() < 2)
        return 0;
    std::vector<int64_t> intervals;
    intervals.reserve(times.size() - 1);
    for (std::size_t i = 1; i < times.size(); ++i)
        intervals.push_back(times[i] - times[i - 1]);
    // For an even count of intervals, the upper of the two middle values is taken: intervals 3, 5,
    // 7, 9 give 7. nth_element only orders the vector partly, which is enough to find that value.
    const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
    std::nth_element(intervals.begin(), middle, intervals.end());
    return *middle;
}

int64_t RefreshPeriod(double refreshHz, int64_t frequency)
{
    // Example: a clock at 1,000,000 counts per second and 60 Hz give llround(16666.67) = 16667
    // counts.
    return static_cast<int64_t>(std::llround(static_cast<double>(frequency) / refreshHz));
}
