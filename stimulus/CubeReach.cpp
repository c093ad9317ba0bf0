#include "stimulus/CubeReach.h"

#include "stimulus/FrameStep.h"

#include <cmath>
#include <numbers>

int CubeReachFor(double halfSide, bool antialias)
{
    // A corner is √3 half sides out; a point rounded to a pixel moves up to
    // half a pixel's diagonal; the pen adds half its width.
    const double penHalf = (antialias ? SmoothErasePenWidth : 2) / 2.0;
    return static_cast<int>(std::ceil(halfSide * std::numbers::sqrt3 + std::numbers::sqrt2 / 2 + penHalf));
}
