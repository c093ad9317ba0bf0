#pragma once

#include "experiment/ExperimentState.h"

#include <cstdint>

// The rule that decides when the next frame may begin: once more than one
// frame period has passed since the previous frame began. The period is
// (10 × TickFrequency) div FrameRate, recomputed from the current FrameRate
// on every question, and there is no catching up on lost time.
class FramePacer {
public:
    explicit FramePacer(ExperimentState& state) : state_(state) {}

    int64_t Period() const;
    bool PeriodElapsed(int64_t now) const { return now - state_.LastTick > Period(); }
    // The first counter value at which PeriodElapsed holds.
    int64_t EarliestStart() const { return state_.LastTick + Period() + 1; }
    void StartFrame(int64_t now) { state_.LastTick = now; }

private:
    ExperimentState& state_;
};

// How long before a frame's start the sleeping wait should wake, to spin the
// rest on the clock. The system's timers wake a little late, and by varying
// amounts: a wake after the deadline raises the margin at once, and each wake
// in time lowers it slowly again, so it settles just above the usual lateness.
class WakeMargin {
public:
    static constexpr int64_t InitialNs = 300'000;
    static constexpr int64_t FloorNs = 150'000;
    static constexpr int64_t CapNs = 2'000'000;

    int64_t Current() const { return margin_; }

    // wake: when the sleep ended; deadline: when the frame may start.
    void AfterWake(int64_t wake, int64_t deadline);

private:
    int64_t margin_ = InitialNs;
};
