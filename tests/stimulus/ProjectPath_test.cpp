/*
 * Checks that ProjectPath turns 3-D path points into screen pixels. Unscaled points are multiplied
 * by 100 pixels about the centre of a width x height stage, with y flipped so +Y goes up, and
 * rotated first by `horizontal` and then tilted by `vertical`. The cube figure has no perspective,
 * so its front and back faces land on one square. Each call writes the first `count` points of the
 * target, keeps pen flags, and uses only that call's size.
 */
#include "stimulus/ProjectPath.h"

#include "stimulus/CubeFigure.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <set>
#include <utility>

namespace {

constexpr double HalfPi = std::numbers::pi / 2;

struct PointCase {
    const char* name;
    int width, height;
    double vertical, horizontal;
    TPathPoint point;
    double x, y;
};

void PrintTo(const PointCase& c, std::ostream* out) { *out << c.name; }

// Puts the case's point first in an otherwise empty path and projects only that one point.
TScreenPoint ProjectOne(const PointCase& c)
{
    TCubePath source{};
    source[0] = c.point;
    TScreenPath target{};
    ProjectPath(source, target, 1, c.vertical, c.horizontal, c.width, c.height);
    return target[0];
}

class ProjectPoint : public testing::TestWithParam<PointCase> {};

TEST_P(ProjectPoint, LandsOnExpectedPixel)
{
    const PointCase& c = GetParam();
    const TScreenPoint screen = ProjectOne(c);
    EXPECT_EQ(screen.x, c.x);
    EXPECT_EQ(screen.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectPoint,
    testing::Values(
        PointCase{"NearLowerLeftCorner", 800, 600, 0, 0, {false, -1, -1, -1}, 300, 400},
        PointCase{"FarUpperRightCorner", 800, 600, 0, 0, {false, 1, 1, 1}, 500, 200},
        // The centre is rounded half to even: 227.5 -> 228, 510.5 -> 510.
        PointCase{"CentreOfOddWidth455", 455, 1021, 0, 0, {false, 0, 0, 0}, 228, 510},
        PointCase{"CentreOfOddWidth1021", 1021, 455, 0, 0, {false, 0, 0, 0}, 510, 228},
        // A quarter turn brings +Z to the right and +X to the centre line.
        PointCase{"QuarterTurnMovesZToTheRight", 800, 600, 0, HalfPi, {false, 0, 0, 1}, 500, 300},
        PointCase{"QuarterTurnMovesXToTheCentre", 800, 600, 0, HalfPi, {false, 1, 0, 0}, 400, 300},
        // A quarter tilt lifts the near side (+Z) up the screen.
        PointCase{"QuarterTiltLiftsZ", 800, 600, HalfPi, 0, {false, 0, 0, 1}, 400, 200},
        // The tilt acts on the depth after the turn: +X goes to depth -100, then down.
        PointCase{"TiltUsesTurnedDepth", 800, 600, HalfPi, HalfPi, {false, 1, 0, 0}, 400, 400},
        // 100 x 0.025 is a hair above 2.5 at extended precision but exactly 2.5 as a
        // double; the rotated coordinate is kept as a double, so it rounds to even.
        PointCase{"RotatedXRoundedAsDouble", 800, 600, 0, 0, {false, 0.025, 0, 0}, 402, 300},
        PointCase{"RotatedXRoundedAsDoubleUp", 800, 600, 0, 0, {false, 0.015, 0, 0}, 402, 300},
        PointCase{"TiltedYRoundedAsDouble", 800, 600, 0, 0, {false, 0, 0.025, 0}, 400, 298}),
    [](const testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// Repeated vertices share a pixel, so the set holds each pixel once however often the path visits
// it.
std::set<std::pair<double, double>> DistinctPixels(const TScreenPath& path)
{
    std::set<std::pair<double, double>> pixels;
    for (const TScreenPoint& point : path)
        pixels.insert({point.x, point.y});
    return pixels;
}

TScreenPath ProjectCube(double vertical, double horizontal)
{
    TScreenPath target{};
    ProjectPath(CubeFigure, target, PathLength, vertical, horizontal, 800, 600);
    return target;
}

// Front and back faces coincide with no perspective, leaving the four corners 100 pixels from the
// centre (400, 300).
TEST(ProjectPath, FacingCubeShowsOneSquareOf200Pixels)
{
    const std::set<std::pair<double, double>> expected{
        {300, 200}, {300, 400}, {500, 200}, {500, 400}};
    EXPECT_EQ(DistinctPixels(ProjectCube(0, 0)), expected);
}

TEST(ProjectPath, QuarterTurnShowsOneSquareOf200Pixels)
{
    const std::set<std::pair<double, double>> expected{
        {300, 200}, {300, 400}, {500, 200}, {500, 400}};
    EXPECT_EQ(DistinctPixels(ProjectCube(0, HalfPi)), expected);
}

// Points that differ only in Z must land on the same pixel, whichever point of the pair is taken.
TEST(ProjectPath, FacingCubeShrinksEdgesAlongZToPoints)
{
    const TScreenPath screen = ProjectCube(0, 0);
    for (size_t i = 0; i < CubeFigure.size(); ++i) {
        for (size_t j = 0; j < CubeFigure.size(); ++j) {
            if (CubeFigure[i].X == CubeFigure[j].X && CubeFigure[i].Y == CubeFigure[j].Y) {
                EXPECT_EQ(screen[i], (TScreenPoint{screen[i].Pen, screen[j].x, screen[j].y}))
                    << "points " << i << " and " << j;
            }
        }
    }
}

TEST(ProjectPath, QuarterTurnShrinksEdgesAlongXToPoints)
{
    const TScreenPath screen = ProjectCube(0, HalfPi);
    for (size_t i = 0; i < CubeFigure.size(); ++i) {
        for (size_t j = 0; j < CubeFigure.size(); ++j) {
            if (CubeFigure[i].Y == CubeFigure[j].Y && CubeFigure[i].Z == CubeFigure[j].Z) {
                EXPECT_EQ(screen[i], (TScreenPoint{screen[i].Pen, screen[j].x, screen[j].y}))
                    << "points " << i << " and " << j;
            }
        }
    }
}

// Odd angles make sure the flags survive a projection that moves every coordinate.
TEST(ProjectPath, CopiesThePenFlags)
{
    const TScreenPath screen = ProjectCube(0.3, -0.7);
    for (size_t i = 0; i < CubeFigure.size(); ++i)
        EXPECT_EQ(screen[i].Pen, CubeFigure[i].Pen) << "point " << i;
}

// The second, smaller call must overwrite the first: the centre (200, 150) offset by 100 pixels
// gives (100, 250).
TEST(ProjectPath, FollowsTheClientSizeOfEachCall)
{
    TScreenPath target{};
    ProjectPath(CubeFigure, target, PathLength, 0, 0, 800, 600);
    ProjectPath(CubeFigure, target, PathLength, 0, 0, 400, 300);
    EXPECT_EQ(target[0], (TScreenPoint{false, 100, 250}));
}

struct CountCase {
    int count;
    int projected;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << "count " << c.count;
}

class ProjectPathCount : public testing::TestWithParam<CountCase> {};

TEST_P(ProjectPathCount, ProjectsOnlyThatManyPointsAndStaysInsideThePath)
{
    // A pen of true and coordinates of -7 mark an entry no projection touched, so a stray write
    // shows up.
    const TScreenPoint untouched{true, -7, -7};
    TScreenPath target;
    target.fill(untouched);
    ProjectPath(CubeFigure, target, GetParam().count, 0, 0, 800, 600);
    // Entries below `projected` must be written and all later ones left as they were.
    for (int i = 0; i < PathLength; ++i)
        EXPECT_EQ(target[static_cast<size_t>(i)] == untouched, i >= GetParam().projected)
            << "point " << i;
}

// A negative count projects nothing and a count past PathLength stops at PathLength.
INSTANTIATE_TEST_SUITE_P(Counts, ProjectPathCount,
                         testing::Values(CountCase{-3, 0}, CountCase{0, 0}, CountCase{5, 5},
                                         CountCase{PathLength, PathLength},
                                         CountCase{PathLength + 10, PathLength}),
                         [](const testing::TestParamInfo<CountCase>& info) {
                             // NumberName spells the sign out, so -3 gives "CountMinus3".
                             return "Count" + NumberName(info.param.count);
                         });

} // namespace

namespace {

struct SizedCase {
    const char* name;
    double halfSide;
    bool wholePixels;
    double left, top, right, bottom; // of the facing square on an 800 x 600 stage
};

// A run's size scales the cube about the centre; whole pixels round each
// corner as the 200-pixel cube's are, the antialiased drawing keeps the fraction.
TEST(ProjectPath, ScalesTheCubeToItsSizeInWholeOrSubPixels)
{
    // With half side 90.75, the corners fall at 400 - 90.75 = 309.25 and 400 + 90.75 = 490.75,
    // which round to 309 and 491; half side 4.2 gives 395.8 and 404.2, which round to 396 and 404.
    const SizedCase cases[] = {
        {"the default", 100.0, true, 300, 200, 500, 400},
        {"90.75 rounded", 90.75, true, 309, 209, 491, 391},
        {"90.75 kept", 90.75, false, 309.25, 209.25, 490.75, 390.75},
        {"a tiny one", 4.2, true, 396, 296, 404, 304},
    };
    for (const SizedCase& c : cases) {
        TScreenPath screen{};
        ProjectPath(CubeFigure, screen, PathLength, 0.0, 0.0, 800, 600, c.halfSide, c.wholePixels);
        // Start the bounds far outside any pixel, so the first point sets all four.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const TScreenPoint& point : screen) {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            top = std::min(top, point.y);
            bottom = std::max(bottom, point.y);
        }
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(right, c.right) << c.name;
        EXPECT_EQ(bottom, c.bottom) << c.name;
    }
}

} // namespace
