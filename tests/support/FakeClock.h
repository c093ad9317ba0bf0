#pragma once

#include "core/Clock.h"

// Time moves only when the test moves it. Counts are nanoseconds.
class FakeClock : public Clock {
public:
    int64_t now = 0;
    int64_t Now() const override { return now; }
    int64_t Frequency() const override { return 1'000'000'000; }
    void advance(int64_t counts) { now += counts; }
};
