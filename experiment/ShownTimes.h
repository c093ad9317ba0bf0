#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// When each frame of the current run had been taken by the window system,
// in counts of the frame clock: the window tells it after the frame's
// picture is out (see `shown_method`). Room for the longest run is taken up
// front, so that a frame never allocates.
class ShownTimes {
public:
    explicit ShownTimes(std::size_t capacity);

    // A run begins: none of its frames has been shown yet.
    void Begin() { stored_ = 0; }
    // Frame `frame` (from 0) of the run was shown at `at`. Only the next frame
    // not yet shown is taken, so that a frame told twice, or one whose start
    // was never timed, leaves no gap or shift.
    void Shown(std::size_t frame, int64_t at);

    std::span<const int64_t> Times() const { return {times_.data(), stored_}; }

private:
    std::vector<int64_t> times_;
    std::size_t stored_ = 0;
};

// A run's frame to be told shown: which run (counted from the program's
// start) and which of its frames (from 0). A reply that comes after its run
// ended must not be taken for a frame of the next one.
struct ShownFrame {
    uint32_t Run = 0;
    uint32_t Frame = 0;

    // As one number, for what carries a plain ticket.
    uint64_t Ticket() const { return uint64_t{Run} << 32 | Frame; }
    static ShownFrame OfTicket(uint64_t ticket)
    {
        return {static_cast<uint32_t>(ticket >> 32), static_cast<uint32_t>(ticket)};
    }
    friend bool operator==(const ShownFrame&, const ShownFrame&) = default;
};

// How long frames took from their start to being shown, in milliseconds.
struct ShownLatency {
    double MedianMs = 0.0; // the middle one, or the mean of the two middle ones
    double P99Ms = 0.0; // the smallest that at least 99 % of the frames are within
    double MaxMs = 0.0;

    friend bool operator==(const ShownLatency&, const ShownLatency&) = default;
};

// Over the frames that have both a start and a shown time (counts of a clock
// with `tickFrequency` counts a second); nothing when there are none.
std::optional<ShownLatency> SummariseShownLatency(std::span<const int64_t> starts, std::span<const int64_t> shown,
                                                  int64_t tickFrequency);
