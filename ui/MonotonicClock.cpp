/*
 * Reads CLOCK_MONOTONIC and returns it as one nanosecond count.
 */
#include "ui/MonotonicClock.h"

#include <time.h>

int64_t MonotonicClock::Now() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
