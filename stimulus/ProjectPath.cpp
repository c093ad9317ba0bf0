#include "stimulus/ProjectPath.h"

#include "core/Arithmetic.h"

#include <algorithm>
#include <cmath>

void ProjectPath(const TCubePath& source, TScreenPath& target, int count, double vertical,
                 double horizontal, int clientWidth, int clientHeight, double halfSide, bool wholePixels)
{
    const auto scale = static_cast<long double>(halfSide);
    const int points = std::clamp(count, 0, PathLength);

    const auto cx = static_cast<long double>(Round(clientWidth * 0.5L));
    const auto cy = static_cast<long double>(Round(clientHeight * 0.5L));

    // The trigonometry is computed at extended precision but kept as doubles, as
    // are the rotated coordinates, so that every intermediate is rounded the same
    // way whichever compiler or processor runs the experiment.
    const double cosH = static_cast<double>(std::cos(static_cast<long double>(horizontal)));
    const double sinH = static_cast<double>(std::sin(static_cast<long double>(horizontal)));
    const double cosV = static_cast<double>(std::cos(static_cast<long double>(vertical)));
    const double sinV = static_cast<double>(std::sin(static_cast<long double>(vertical)));

    for (int i = 0; i < points; ++i) {
        const TPathPoint& point = source[static_cast<size_t>(i)];
        TScreenPoint& screen = target[static_cast<size_t>(i)];

        const long double x = scale * point.X;
        const long double y = scale * point.Y;
        const long double z = scale * point.Z;

        const double x1 = static_cast<double>(cosH * x + sinH * z);
        const double z1 = static_cast<double>(-sinH * x + cosH * z);
        const double y2 = static_cast<double>(cosV * y + sinV * static_cast<long double>(z1));

        screen.Pen = point.Pen;
        // Model Y points up, screen y points down. The depth after the tilt is
        // dropped: without perspective the cube's depth stays ambiguous.
        if (wholePixels) {
            screen.x = static_cast<double>(cx + static_cast<long double>(Round(x1)));
            screen.y = static_cast<double>(cy - static_cast<long double>(Round(y2)));
        } else {
            screen.x = static_cast<double>(cx + x1);
            screen.y = static_cast<double>(cy - y2);
        }
    }
}
