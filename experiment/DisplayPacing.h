#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Frames paced by the display: the stage's buffer swaps wait for the refresh
// (a swap interval of one), and each frame stays up for a whole number of
// refreshes, its picture swapped again until its time is over. This is the
// rule that says which swaps bring a new frame, which refresh each frame
// landed on, and how many refreshes were missed, from when each swap
// completed. Pure arithmetic on times, so a simulated display drives it.
//
// A frame never stays up for less than its refreshes: a swap that misses its
// refresh delays every later frame (no catching up), like a late frame of the
// timer's pacing.
class DisplayPacing {
public:
    // refreshPeriod in counts of the clock the swap times are taken with.
    DisplayPacing(int32_t refreshesPerFrame, int64_t refreshPeriod);

    struct Swap {
        // The refresh this swap completed on, from the first swap's 0.
        int64_t Refresh = 0;
        // Whether this swap brought a new frame onto the display.
        bool NewFrame = false;
        // For a new frame: refreshes it came later than its predecessor's
        // refreshes allowed.
        int64_t Missed = 0;
        // Whether Refresh is the driver's count rather than the time's.
        bool Counted = false;
    };

    // A swap completed at `time`; `counter` is the driver's refresh counter
    // where one is offered (more exact than the time, which the scheduler
    // may report late). The first swap brings the first frame. A counter
    // that does not rise from one swap to the next (it wrapped, was reset,
    // or is not the display's) is not trusted again: from that swap on the
    // times say, as they do once a swap comes without one.
    Swap Swapped(int64_t time, std::optional<int64_t> counter = std::nullopt);

    // Whether the swap to ask for next is to bring a new frame (rather than
    // the current frame's picture again).
    bool NextSwapIsNewFrame() const;

    int64_t MissedRefreshes() const { return missed_; }
    // Whether every swap so far was placed by the driver's counter.
    bool Counted() const { return counted_; }
    int64_t Frames() const { return frames_; }
    int32_t RefreshesPerFrame() const { return perFrame_; }
    int64_t Period() const { return period_; }

private:
    int64_t refreshOf(int64_t time, std::optional<int64_t> counter);

    int32_t perFrame_;
    int64_t period_;
    bool started_ = false;
    int64_t firstTime_ = 0;
    std::optional<int64_t> firstCounter_;
    std::optional<int64_t> lastCounter_;
    bool counted_ = false;
    int64_t lastRefresh_ = 0;
    int64_t frameRefresh_ = 0; // where the frame on display now landed
    int64_t frames_ = 0;
    int64_t missed_ = 0;
};

// Swaps the start-up probe asks for before deciding whether they are paced.
inline constexpr int PacingProbeSwaps = 30;

// Whether swaps completing at these times wait for the refresh: the median
// interval between them is at least 90 % of the refresh period. A display
// server without a refresh to wait for (Xvfb, most virtual machines)
// completes them at once. The median, so one swap the scheduler let through
// late, and its quick successor, decide nothing.
bool SwapsArePaced(std::span<const int64_t> swapTimes, int64_t refreshPeriod);

// The median interval between these times; 0 for fewer than two.
int64_t MedianInterval(std::span<const int64_t> times);

// One refresh at refreshHz, in counts of a clock with `frequency` counts per
// second.
int64_t RefreshPeriod(double refreshHz, int64_t frequency);
