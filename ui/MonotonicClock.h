#pragma once

#include "core/Clock.h"

// CLOCK_MONOTONIC in nanoseconds: the clock the frame timer's deadlines are set on.
class MonotonicClock : public Clock {
public:
    int64_t Now() const override;
    int64_t Frequency() const override { return 1'000'000'000; }
};
