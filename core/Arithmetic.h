#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

// Round: to the nearest integer, the even one at exactly .5 (the processor's
// default rounding mode, which llrint follows; it is many times faster than
// nearbyint, and a plot rounds tens of thousands of values). Values beyond the int64 range saturate instead of
// overflowing; NaN gives 0.
inline int64_t Round(long double value)
{
    if (std::isnan(value))
        return 0;
    constexpr long double limit = 9.2e18L;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::llrint(value));
}
