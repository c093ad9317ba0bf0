#include "experiment/FramePacer.h"

#include "core/Arithmetic.h"

#include <algorithm>

int64_t FramePeriod(int32_t frameRate, int64_t tickFrequency)
{
    // FrameRate comes from a slider limited to 150..600; a value outside could
    // only come from a bug, and must not stop the loop with a division by zero.
    const int64_t rate = std::max<int64_t>(frameRate, 1);
    return 10 * tickFrequency / rate;
}

void WakeMargin::AfterWake(int64_t wake, int64_t deadline)
{
    const int64_t lateness = wake - (deadline - margin_);
    if (lateness > CapNs)
        return;
    const int64_t wanted = lateness + lateness / 2 + HeadroomNs;
    if (wanted > margin_)
        margin_ = std::min(CapNs, wanted);
    else
        margin_ = std::max(FloorNs, margin_ - (margin_ - FloorNs + SinkDivisor - 1) / SinkDivisor);
}
