#pragma once

#include "experiment/ExperimentState.h"

#include <cstdint>

// One frame period in counts of a clock with tickFrequency counts per second:
// (10 × tickFrequency) div frameRate, frameRate in tenths of frames per second.
int64_t FramePeriod(int32_t frameRate, int64_t tickFrequency);

// The rule that decides when the next frame may begin: once more than one
// frame period has passed since the previous frame began. The period follows
// the experiment's current FrameRate on every question, and there is no
// catching up on lost time.
class FramePacer {
public:
    explicit FramePacer(const ExperimentState& state) : state_(state) {}

    int64_t Period() const { return FramePeriod(state_.FrameRate, state_.TickFrequency); }
    bool PeriodElapsed(int64_t now) const { return now - lastTick_ > Period(); }
    // The first counter value at which PeriodElapsed holds.
    int64_t EarliestStart() const { return lastTick_ + Period() + 1; }
    // A frame begins at `now`; at start-up, the loop starts counting from `now`.
    void StartFrame(int64_t now) { lastTick_ = now; }
    // When the last frame began.
    int64_t LastTick() const { return lastTick_; }

private:
    const ExperimentState& state_;
    int64_t lastTick_ = 0;
};

// How long before a frame's start the long sleep should end, to nap and spin
// the rest. The system's timers wake late, by an amount that varies
// from wake to wake, and the margin must cover nearly all of it: a wake after
// the deadline makes a late frame. So the margin follows the largest recent
// lateness: it rises at once to half again above any lateness it sees, and
// between such wakes it sinks slowly back, over a few seconds of frames.
// A stall longer than the cap (the process was not run at all) is left out:
// no margin within reach would have covered it, and spinning for one on every
// frame would cost a core's worth of time for nothing.
class WakeMargin {
public:
    // The time inside the margin is slept in short naps, which cost little,
    // so the margin can afford to be generous.
    static constexpr int64_t InitialNs = 1'500'000;
    static constexpr int64_t FloorNs = 1'000'000;
    static constexpr int64_t CapNs = 4'000'000;
    // Room kept above the largest lateness: lateness / 2 plus this.
    static constexpr int64_t HeadroomNs = 20'000;
    // Each wake in time closes this fraction of the gap to the floor.
    static constexpr int64_t SinkDivisor = 128;

    int64_t Current() const { return margin_; }

    // wake: when the sleep ended; deadline: when the frame may start. The
    // timer was set for deadline − Current().
    void AfterWake(int64_t wake, int64_t deadline);

private:
    int64_t margin_ = InitialNs;
};
