/*
 * Checks DrawPath, which turns the first count points of a screen path into MoveTo or LineTo calls
 * according to each point's pen flag. It rounds coordinates half to even, holds them at the int
 * limits, and leaves the pen colour and width unchanged. RecordingCanvas logs each call, so the
 * tests compare the logged operations with the path.
 */
#include "stimulus/DrawPath.h"
#include "support/CaseNames.h"

#include "support/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

using Kind = RecordingCanvas::Kind;

TScreenPath SamplePath()
{
    TScreenPath path{};
    // Points 0, 3, 6 and so on have the pen up, so the sample begins with a move and mixes moves
    // with lines; x rises by 1 and y falls by 2 per point.
    for (int i = 0; i < PathLength; ++i)
        path[static_cast<size_t>(i)] = {i % 3 != 0, 10.0 + i, 100.0 - 2 * i};
    return path;
}

TEST(DrawPath, MovesOrDrawsToEachPointByItsPenFlag)
{
    const TScreenPath path = SamplePath();
    RecordingCanvas canvas(800, 600);
    DrawPath(canvas, PathLength, path);

    ASSERT_EQ(canvas.ops().size(), static_cast<size_t>(PathLength));
    for (size_t i = 0; i < path.size(); ++i) {
        const RecordingCanvas::Op& op = canvas.ops()[i];
        EXPECT_EQ(op.kind, path[i].Pen ? Kind::LineTo : Kind::MoveTo) << "point " << i;
        EXPECT_EQ(op.a, path[i].x) << "point " << i;
        EXPECT_EQ(op.b, path[i].y) << "point " << i;
    }
}

TEST(DrawPath, LeavesThePenAsTheCallerSetIt)
{
    RecordingCanvas canvas(800, 600);
    DrawPath(canvas, PathLength, SamplePath());
    // The caller chooses colour and width, white to erase or black to draw, so DrawPath must log
    // no pen operation of its own.
    EXPECT_TRUE(canvas.opsOfKind(Kind::PenColour).empty());
    EXPECT_TRUE(canvas.opsOfKind(Kind::PenWidth).empty());
}

TEST(DrawPath, RoundsCoordinatesHalfToEven)
{
    TScreenPath path{};
    // 2.5 rounds to 2 and 3.5 to 4, and −2.5 rounds to −2: half to even, not half away from zero.
    path[0] = {false, 2.5, 3.5};
    // 1e30 is far beyond int range, and the drawn y must stop at the largest int instead of
    // wrapping.
    path[1] = {true, -2.5, 1e30};
    RecordingCanvas canvas(800, 600);
    DrawPath(canvas, 2, path);

    ASSERT_EQ(canvas.ops().size(), 2u);
    EXPECT_EQ(canvas.ops()[0].a, 2);
    EXPECT_EQ(canvas.ops()[0].b, 4);
    EXPECT_EQ(canvas.ops()[1].a, -2);
    EXPECT_EQ(canvas.ops()[1].b, std::numeric_limits<int>::max()) << "held at the edge, not wrapped";
}

struct CountCase {
    int count;
    size_t drawn;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << "count " << c.count;
}

class DrawPathCount : public testing::TestWithParam<CountCase> {};

TEST_P(DrawPathCount, DrawsOnlyThatManyPoints)
{
    RecordingCanvas canvas(800, 600);
    DrawPath(canvas, GetParam().count, SamplePath());
    EXPECT_EQ(canvas.ops().size(), GetParam().drawn);
}

// A negative count draws nothing, and a count above PathLength is held to PathLength, so no point
// past the fixed path is read.
INSTANTIATE_TEST_SUITE_P(Counts, DrawPathCount,
                         testing::Values(CountCase{-1, 0}, CountCase{0, 0}, CountCase{4, 4},
                                         CountCase{PathLength, PathLength},
                                         CountCase{PathLength + 1, PathLength}),
                         [](const testing::TestParamInfo<CountCase>& info) {
                             return "Count" + NumberName(info.param.count);
                         });

} // namespace
