// A long series written as one SVG path: the same picture at the figure's
// pixels, in as few bytes as that picture needs.
#include "cli/TracePath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::string PathData(const std::string& path)
{
    if (path.empty())
        return "";
    // Found by hand: std::regex recurses once a character and overflows the
    // stack on a long trace's data.
    const std::string opening = " d=\"";
    const std::size_t start = path.find(opening);
    const std::size_t end = start == std::string::npos ? start : path.find('"', start + opening.size());
    if (end == std::string::npos)
        return "(no path data in " + path + ")";
    return path.substr(start + opening.size(), end - start - opening.size());
}

struct Trace {
    const char* name;
    FigureStyle style;
    std::vector<FigurePoint> pixels;
    const char* data;
};

void PrintTo(const Trace& trace, std::ostream* os)
{
    *os << trace.name;
}

class TracePathOf : public ::testing::TestWithParam<Trace> {};

TEST_P(TracePathOf, Data)
{
    const Trace& trace = GetParam();
    EXPECT_EQ(PathData(TracePath(trace.pixels, trace.style, {"#000000", 1.5, false})), trace.data);
}

INSTANTIATE_TEST_SUITE_P(
    Traces, TracePathOf,
    ::testing::Values(
        // Four points in pixel column 10: its lowest, then its highest, as
        // they came; then the next column.
        Trace{"lowest_first", FigureStyle::Line, {{10.2, 5}, {9.8, 1}, {10.3, 9}, {10.1, 4}, {11, 3}}, "M10 1V9L11 3"},
        Trace{"highest_first", FigureStyle::Line, {{10, 5}, {10, 9}, {10, 1}, {11.4, 3}}, "M10 9V1L11 3"},
        Trace{"one_point_a_column", FigureStyle::Line, {{1, 2}, {2, 3}, {3, 2}}, "M1 2L2 3L3 2"},
        Trace{"tenths_without_minus_zero", FigureStyle::Line, {{0.04, -0.04}, {2.26, 3.75}}, "M0 0L2 3.8"},
        Trace{"gap_breaks_the_line", FigureStyle::Line, {{1, 1}, {2, NaN}, {3, 3}, {4, 4}}, "M1 1M3 3L4 4"},
        Trace{"infinity_breaks_it_too", FigureStyle::Line, {{1, 1}, {INFINITY, 2}, {3, 3}}, "M1 1M3 3"},
        Trace{"steps_across_then_up", FigureStyle::Steps, {{0, 10}, {5, 20.25}, {10, 15}}, "M0 10H5V20.3H10V15"},
        Trace{"nothing_finite", FigureStyle::Line, {{NaN, 1}, {2, NaN}}, ""}));

TEST(TracePath, DashedAsQtDashesALine)
{
    EXPECT_THAT(TracePath({{{0, 0}, {1, 1}}}, FigureStyle::Line, {"#17becf", 1.5, true}),
                HasSubstr("stroke-dasharray=\"6 3\""));
    EXPECT_THAT(TracePath({{{0, 0}, {1, 1}}}, FigureStyle::Line, {"#17becf", 1.5, false}), Not(HasSubstr("dasharray")));
}

// 3,600 samples over 840 pixel columns cost no more than the columns do.
TEST(TracePath, ALongTraceCostsItsColumns)
{
    std::vector<FigurePoint> pixels;
    for (int i = 0; i < 3600; ++i)
        pixels.push_back({80.0 + i * 840.0 / 3600.0, 150.0 + 100.0 * std::sin(i * 0.37)});
    const std::string data = PathData(TracePath(pixels, FigureStyle::Line, {"#000000", 1.5, false}));
    EXPECT_EQ(std::count(data.begin(), data.end(), 'L') + std::count(data.begin(), data.end(), 'M'), 841);
    EXPECT_LT(data.size(), 841u * 16u);
}

// A thousand runs' dots cost a few bytes each: one path of circles, or of
// hollow squares for practice runs, centred where the values are.
TEST(DotsPath, CentresEachDotOnItsPoint)
{
    const std::vector<FigurePoint> pixels = {{10, 20}, {NaN, 5}, {30.25, 40}};
    const std::string circles = DotsPath(pixels, 9, false, "#1f77b4");
    EXPECT_EQ(PathData(circles),
              "M5.5 20a4.5 4.5 0 1 0 9 0a4.5 4.5 0 1 0 -9 0z"
              "M25.8 40a4.5 4.5 0 1 0 9 0a4.5 4.5 0 1 0 -9 0z");
    EXPECT_THAT(circles, HasSubstr("fill=\"#1f77b4\""));
    const std::string squares = DotsPath(pixels, 9, true, "#1f77b4");
    EXPECT_EQ(PathData(squares), "M5.5 15.5h9v9h-9zM25.8 35.5h9v9h-9z");
    EXPECT_THAT(squares, HasSubstr("fill=\"none\""));
    EXPECT_EQ(DotsPath({{{NaN, 1}}}, 9, false, "#000000"), "");
}

} // namespace
