#pragma once

#include <cstdint>

// A monotonic counter. Frame pacing reads time only through this, so tests can
// drive the frame loop with a clock they set by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t Now() const = 0;
    virtual int64_t Frequency() const = 0; // counts per second
};
