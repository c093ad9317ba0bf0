#include "stimulus/CubeReach.h"

#include "stimulus/CubeFigure.h"
#include "stimulus/ProjectPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Whatever the angles, no corner of the projected cube comes nearer than the
// pen's half width to the reach; the furthest come within two pixels of it.
TEST(CubeReach, HoldsTheCubeAtEveryAngle)
{
    constexpr int Width = 801; // odd sizes round the centre too
    constexpr int Height = 601;
    const double cx = std::nearbyint(Width * 0.5); // half to even, as the projection rounds
    const double cy = std::nearbyint(Height * 0.5);
    double furthest = 0.0;
    for (int v = -90; v <= 90; ++v) {
        for (int h = -180; h <= 180; h += 3) {
            TScreenPath screen{};
            ProjectPath(CubeFigure, screen, PathLength, v * std::numbers::pi / 180, h * std::numbers::pi / 180, Width,
                        Height);
            for (const TScreenPoint& point : screen)
                furthest = std::max(furthest, std::hypot(point.x - cx, point.y - cy));
        }
    }
    EXPECT_LE(furthest + 1.0, CubeReach);
    EXPECT_GE(furthest + 2.0, CubeReach);
}

struct SizeCase {
    double halfSide;
    bool antialias;
};

// At any size the reach holds the furthest pixel the pen touches (its half
// width beyond the rounded corner; the wider eraser's for an antialiased
// cube) and wastes at most two pixels.
TEST(CubeReach, GrowsWithTheCubeAndItsPen)
{
    constexpr int Width = 4001;
    constexpr int Height = 4001;
    const double cx = std::nearbyint(Width * 0.5);
    const double cy = std::nearbyint(Height * 0.5);
    EXPECT_EQ(CubeReachFor(100.0, false), CubeReach);
    for (const SizeCase c : {SizeCase{4.0, false}, SizeCase{90.75, false}, SizeCase{100.0, true},
                             SizeCase{333.3, false}, SizeCase{1000.0, true}}) {
        double furthest = 0.0;
        for (int v = -90; v <= 90; v += 2) {
            for (int h = -180; h <= 180; h += 3) {
                TScreenPath screen{};
                ProjectPath(CubeFigure, screen, PathLength, v * std::numbers::pi / 180, h * std::numbers::pi / 180,
                            Width, Height, c.halfSide);
                for (const TScreenPoint& point : screen)
                    furthest = std::max(furthest, std::hypot(point.x - cx, point.y - cy));
            }
        }
        const double penHalf = c.antialias ? 3.0 : 1.0;
        const int reach = CubeReachFor(c.halfSide, c.antialias);
        EXPECT_LE(furthest + penHalf, reach) << c.halfSide;
        EXPECT_GE(furthest + penHalf + 2.0, reach) << c.halfSide;
    }
}

} // namespace
