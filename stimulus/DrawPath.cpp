#include "stimulus/DrawPath.h"

#include "core/Arithmetic.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Projected points are already whole pixels; rounding only turns them into the
// canvas's integers, and a wild value is held at the edge of int rather than wrapped.
int PixelOf(double coordinate)
{
    const int64_t rounded = Round(coordinate);
    return static_cast<int>(std::clamp<int64_t>(rounded, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
}

} // namespace

void DrawPath(Canvas& canvas, int count, const TScreenPath& path)
{
    const int points = std::clamp(count, 0, PathLength);
    for (int i = 0; i < points; ++i) {
        const TScreenPoint& point = path[static_cast<size_t>(i)];
        const int x = PixelOf(point.x);
        const int y = PixelOf(point.y);
        if (point.Pen)
            canvas.LineTo(x, y);
        else
            canvas.MoveTo(x, y);
    }
}

void DrawPathSmooth(Canvas& canvas, int count, const TScreenPath& path)
{
    const int points = std::clamp(count, 0, PathLength);
    for (int i = 0; i < points; ++i) {
        const TScreenPoint& point = path[static_cast<size_t>(i)];
        if (point.Pen)
            canvas.LineToSmooth(point.x, point.y);
        else
            canvas.MoveToSmooth(point.x, point.y);
    }
}
