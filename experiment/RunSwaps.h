#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// When each frame of a run reached the display, where the display paces the
// frames: the completion of the buffer swap that first showed it, and the
// refreshes missed between the run's frames. A swap belongs to the run's
// frame whose start was recorded last and has no swap yet; the swap of the
// frame before the run's first, and any after its last, belong to none.
// Room for the longest run is taken up front, so a swap never allocates.
class RunSwaps {
public:
    explicit RunSwaps(std::size_t capacity);

    void Begin();
    // A swap completed at `time`, bringing a new frame `missed` refreshes
    // late; `framesStarted`: the run's frames begun so far. `counter`: the
    // driver's refresh counter at the swap, where it (not the time) placed
    // the swaps.
    void FrameShown(int64_t time, int64_t missed, std::size_t framesStarted,
                    std::optional<int64_t> counter = std::nullopt);
    void End();

    // One per frame from the run's first, as far as their swaps completed
    // before the run ended.
    std::span<const int64_t> Times() const { return {times_.data(), stored_}; }
    // The driver's refresh counter at each of those swaps, where it placed
    // every one of them; none otherwise.
    std::span<const int64_t> Counters() const
    {
        return counted_ ? std::span<const int64_t>(counters_.data(), stored_) : std::span<const int64_t>();
    }
    // Between the run's frames: a late first frame is the preview's delay.
    int64_t MissedRefreshes() const { return missed_; }

private:
    std::vector<int64_t> times_;
    std::vector<int64_t> counters_;
    bool counted_ = true;
    std::size_t stored_ = 0;
    int64_t missed_ = 0;
    bool recording_ = false;
};
