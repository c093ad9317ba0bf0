/*
 * Tests DrawPlot and DrawNoPlotsSelected by letting them draw onto a RecordingCanvas and comparing
 * the recorded operations. Geometry comes from ComputePlotGeometry, sized to the canvas's client
 * area, and is then drawn. The expected order is a white fill of the whole area, then pen width 2,
 * then for each band in plot-number order its pen colour, its dots as ellipses and a black centre
 * line. Any lines added to the geometry come last, each with its own pen.
 */
#include "data/PlotDrawing.h"
#include "data/PlotGeometry.h"

#include "support/RecordingCanvas.h"
#include "support/SampleSeries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using Kind = RecordingCanvas::Kind;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Colour expectations index this by plot number, as in colours[plot].
const TPlotColours& colours = ExpectedPlotColours;

// An op reduced to what the picture depends on, for whole-sequence comparison.
struct Step {
    // The default member values let a test write only the fields that matter, as in
    // Step{Kind::PenWidth, 2}.
    Kind kind;
    int a = 0, b = 0, c = 0, d = 0;
    Colour colour{};

    // The defaulted equality is what ElementsAre compares with, and operator<< lets a failing
    // comparison print readable steps.
    friend bool operator==(const Step&, const Step&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Step& s)
    {
        return out << "{kind " << static_cast<int>(s.kind) << ", " << s.a << ", " << s.b << ", "
                   << s.c << ", " << s.d << ", rgb " << int(s.colour.Red) << ","
                   << int(s.colour.Green) << "," << int(s.colour.Blue) << "}";
    }
};

// Keeps only the kind, the four coordinates and the colour of each op. The pen, brush, pen width
// and text that the canvas also records are checked separately where a test needs them.
std::vector<Step> Steps(const RecordingCanvas& canvas)
{
    std::vector<Step> out;
    for (const auto& op : canvas.ops())
        out.push_back({op.kind, op.a, op.b, op.c, op.d, op.colour});
    return out;
}

// Tests only choose the canvas size; the geometry is always computed for that canvas's client
// width and height.
void Draw(RecordingCanvas& canvas, const TPlotSet& plots, const std::vector<TSample>& samples)
{
    DrawPlot(canvas, ComputePlotGeometry(plots, samples, colours, canvas.ClientWidth(),
                                         canvas.ClientHeight()));
}

TEST(DrawPlot, DrawsClearThenEachBandsDotsThenItsCentreLine)
{
    // Plot 2 swings one unit (125 px) either way around a zero mean; plot 5 is flat.
    auto samples = SamplesWithSeries(2, {0.0, 0.8, 0.0, -0.8});
    // Setting MouseX to a constant gives plot 5 the flat series that the expected steps show along
    // its centre line.
    for (TSample& s : samples)
        s.MouseX = 1.0;
    // 200 pixels over two bands gives 100-pixel bands with centres at 50 and 150. Width 8 over
    // four samples puts samples 1 to 3 at x 2, 4 and 6.
    RecordingCanvas canvas(8, 200);

    // Plot 5 is ticked first, yet band 2 is drawn first, in amber, because bands follow plot
    // number, not tick order.
    Draw(canvas, Plots({5, 2}), samples);

    const Colour amber{255, 200, 0}, blue{0, 0, 255};
    // Each dot is an ellipse from one pixel before to one pixel after its point, so the point x 2,
    // y -50 gives the box 1, -51 to 3, -49.
    EXPECT_THAT(Steps(canvas),
                ElementsAre(Step{Kind::BrushColour, 0, 0, 0, 0, White},
                            Step{Kind::FillRect, 0, 0, 8, 200},
                            Step{Kind::PenWidth, 2},
                            Step{Kind::PenColour, 0, 0, 0, 0, amber},
                            Step{Kind::Ellipse, 1, -51, 3, -49}, // x 2, 100 above centre 50
                            Step{Kind::Ellipse, 3, 49, 5, 51},
                            Step{Kind::Ellipse, 5, 149, 7, 151},
                            Step{Kind::PenColour, 0, 0, 0, 0, Black},
                            Step{Kind::MoveTo, 0, 50},
                            Step{Kind::LineTo, 8, 50},
                            Step{Kind::PenColour, 0, 0, 0, 0, blue},
                            Step{Kind::Ellipse, 1, 149, 3, 151},
                            Step{Kind::Ellipse, 3, 149, 5, 151},
                            Step{Kind::Ellipse, 5, 149, 7, 151},
                            Step{Kind::PenColour, 0, 0, 0, 0, Black},
                            Step{Kind::MoveTo, 0, 150},
                            Step{Kind::LineTo, 8, 150}));
}

TEST(DrawPlot, EveryDotIsOutlinedTwoPixelsWideInItsColourAndFilledWhite)
{
    // Thirty samples give 29 dots per band, since sample 0 is never drawn. Each sample's value
    // differs from plot to plot.
    auto samples = ConstantSamples(30, 0.0);
    for (size_t i = 0; i < samples.size(); ++i)
        for (int p = 1; p <= SeriesCount; ++p)
            SetSeriesValue(samples[i], p, 0.01 * static_cast<double>(i * p));
    RecordingCanvas canvas(640, 480);

    Draw(canvas, Plots({1, 2, 3, 4, 5, 6}), samples);

    const auto ellipses = canvas.opsOfKind(Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 6u * 29u);
    for (size_t i = 0; i < ellipses.size(); ++i) {
        // The ellipses come band by band in plot-number order, 29 to a band, so dividing the index
        // by 29 gives the plot.
        const int plot = 1 + static_cast<int>(i / 29);
        EXPECT_EQ(ellipses[i].pen, colours[plot]) << "dot " << i;
        EXPECT_EQ(ellipses[i].penWidth, 2) << "dot " << i;
        EXPECT_EQ(ellipses[i].brush, White) << "dot " << i;
    }
}

// 600 pixels over three bands gives 200-pixel bands with centres at 100, 300 and 500. Each line
// spans the full width of 800.
TEST(DrawPlot, ThreeSeriesOnA600PixelAreaGiveBlackCentreLinesAt100_300_500)
{
    const auto samples = ConstantSamples(100, 0.0);
    RecordingCanvas canvas(800, 600);

    Draw(canvas, Plots({6, 1, 4}), samples);

    std::vector<std::tuple<int, int, int, int>> lines; // from x, y, to x, y
    const auto& ops = canvas.ops();
    // A MoveTo followed straight away by a LineTo is one centre line.
    for (size_t i = 0; i + 1 < ops.size(); ++i)
        if (ops[i].kind == Kind::MoveTo && ops[i + 1].kind == Kind::LineTo) {
            EXPECT_EQ(ops[i + 1].pen, Black);
            lines.emplace_back(ops[i].a, ops[i].b, ops[i + 1].a, ops[i + 1].b);
        }
    EXPECT_THAT(lines, ElementsAre(std::tuple{0, 100, 800, 100}, std::tuple{0, 300, 800, 300},
                                   std::tuple{0, 500, 800, 500}));
}

TEST(DrawPlot, CentreLineOfAConstantSeriesIsDrawnOverItsDots)
{
    // A constant series has its mean as its only value, so every dot sits on the centre line.
    const auto samples = ConstantSamples(20, -0.3);
    RecordingCanvas canvas(100, 300);

    Draw(canvas, Plots({3}), samples);

    const auto& ops = canvas.ops();
    const auto line = std::find_if(ops.begin(), ops.end(),
                                   [](const auto& op) { return op.kind == Kind::LineTo; });
    ASSERT_NE(line, ops.end());
    const auto lastDot = std::find_if(ops.rbegin(), ops.rend(),
                                      [](const auto& op) { return op.kind == Kind::Ellipse; });
    ASSERT_NE(lastDot, ops.rend());
    // base() of the reverse iterator points one past the last ellipse, so this asks that the
    // LineTo come at least one op after it.
    EXPECT_LT(std::distance(ops.begin(), lastDot.base()), std::distance(ops.begin(), line));
    for (const auto& dot : canvas.opsOfKind(Kind::Ellipse))
        EXPECT_EQ((dot.b + dot.d) / 2, line->b);
}

TEST(DrawPlot, LinesComeAfterTheBandsEachPointJoinedToTheNext)
{
    // The line is appended to the computed geometry by hand. Its points are given as sample, x and
    // y, and only x and y are drawn.
    PlotGeometry geometry = ComputePlotGeometry(Plots({5}), ConstantSamples(4, 0.0), colours, 8, 100);
    geometry.Lines.push_back(PlotLine{Black, 1, {{1, 2, 40}, {2, 4, 60}, {3, 6, 45}}});
    RecordingCanvas canvas(8, 100);

    DrawPlot(canvas, geometry);

    const std::vector<Step> steps = Steps(canvas);
    ASSERT_GE(steps.size(), 5u);
    // The last five ops are the line's pen width and colour, a MoveTo to its first point and one
    // LineTo for each later point.
    EXPECT_THAT(std::vector<Step>(steps.end() - 5, steps.end()),
                ElementsAre(Step{Kind::PenWidth, 1}, Step{Kind::PenColour, 0, 0, 0, 0, Black},
                            Step{Kind::MoveTo, 2, 40}, Step{Kind::LineTo, 4, 60},
                            Step{Kind::LineTo, 6, 45}));
    // Before them, the band exactly as without a line.
    RecordingCanvas plain(8, 100);
    Draw(plain, Plots({5}), ConstantSamples(4, 0.0));
    // Everything before those five ops must match a plain drawing of the same band, so adding a
    // line changes nothing drawn before it.
    EXPECT_EQ(std::vector<Step>(steps.begin(), steps.end() - 5), Steps(plain));
}

TEST(DrawPlot, WithoutBandsOnlyClearsTheArea)
{
    RecordingCanvas canvas(300, 200);

    // An empty TPlotSet selects no plots, so the geometry has no bands.
    DrawPlot(canvas, ComputePlotGeometry(TPlotSet{}, ConstantSamples(5, 1.0), colours, 300, 200));

    // One fill only, as wide as the area.
    EXPECT_THAT(canvas.opsOfKind(Kind::FillRect), ElementsAre(::testing::Field(&RecordingCanvas::Op::c, 300)));
    EXPECT_TRUE(canvas.opsOfKind(Kind::Ellipse).empty());
    EXPECT_TRUE(canvas.opsOfKind(Kind::LineTo).empty());
}

TEST(DrawNoPlotsSelected, WritesTheNoticeAt200_200)
{
    RecordingCanvas canvas(800, 600);

    DrawNoPlotsSelected(canvas);

    ASSERT_EQ(canvas.ops().size(), 1u);
    const auto& op = canvas.ops()[0];
    EXPECT_EQ(op.kind, Kind::TextOut);
    EXPECT_EQ(op.a, 200);
    EXPECT_EQ(op.b, 200);
    EXPECT_EQ(op.text, "NO PLOTS SELECTED");
}

} // namespace
