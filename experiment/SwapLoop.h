#pragma once

#include "experiment/DisplayPacing.h"

#include <cstdint>
#include <optional>

// The frame loop when the display paces the frames: after every buffer swap
// it is told when the swap completed and says whether the picture of the next
// swap is a new frame (whose work runs now) or the current one again. The
// refreshes per frame and the refresh period may change between frames (the
// frame rate was changed); the change takes effect once the frame on display
// has had its refreshes, with a new count of refreshes from there.
class SwapLoop {
public:
    struct Step {
        // This swap brought the last frame drawn onto the display, so many
        // refreshes late.
        bool FrameShown = false;
        int64_t Missed = 0;
        // Whether the driver's refresh counter, not the time, placed the
        // swaps so far (see DisplayPacing::Swapped).
        bool Counted = false;
        // The next swap is to bring a new frame: its work runs now.
        bool DrawNext = false;
    };

    // A swap completed at `time` (counts of the frame clock); refreshPeriod
    // in the same counts; `counter`: the driver's refresh counter, where one
    // is offered.
    Step Swapped(int64_t time, int32_t refreshesPerFrame, int64_t refreshPeriod,
                 std::optional<int64_t> counter = std::nullopt);

    // The rule in force; nothing before the first swap.
    const std::optional<DisplayPacing>& Pacing() const { return pacing_; }

private:
    std::optional<DisplayPacing> pacing_;
};

// Refreshes each frame stays up at frameRate (tenths of frames per second) on
// a display refreshing at refreshHz: the nearest whole number, at least one.
int32_t RefreshesPerFrameAt(int32_t frameRate, double refreshHz);
