/*
 * Tests PlotData, which draws the ticked series of a data file picked in the open dialog onto a
 * canvas and returns whether it drew. View holds the data set, the ticked series and the colour
 * table, and ViewOf fills the data set with stale samples first so a test can see the loaded file
 * replace them. RecordingCanvas keeps every drawing call, which the tests read back as rectangles
 * and end points.
 */
#include "experiment/PlotData.h"

#include "support/TemporaryFolder.h"
#include "experiment/DataSet.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Kind = RecordingCanvas::Kind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What View Data works with: the data set, the series ticked, their colours.
struct View {
    DataSet data;
    TPlotSet plots;
    // Indexed by series number: series 1 draws red and series 3 green, as the drawing test
    // expects; entry 0 is drawn by no test here.
    TPlotColours colours = {Colour{},          Colour{255, 0, 0},   Colour{255, 200, 0}, Colour{0, 255, 0},
                            Colour{0, 255, 255}, Colour{0, 0, 255}, Colour{122, 100, 75}};

    bool plot(Canvas& canvas, Dialogs& dialogs) { return PlotData(data, plots, colours, canvas, dialogs); }
};

// Ticks each listed series number in the bit set.
std::unique_ptr<View> ViewOf(std::initializer_list<int> plots)
{
    auto view = std::make_unique<View>();
    for (int p : plots)
        view->plots.set(p);
    // An earlier data set, which must not show through the loaded one.
    for (TSample& s : view->data.Samples)
        s = TSample{9, 9, 9, 9, 9, 9};
    view->data.Count = MaxSamples;
    return view;
}

// Packs each op's four numbers: for an ellipse its bounding box, for a LineTo its end point in the
// first two with the others 0.
std::vector<std::tuple<int, int, int, int>> Rects(const std::vector<RecordingCanvas::Op>& ops)
{
    std::vector<std::tuple<int, int, int, int>> out;
    for (const auto& op : ops)
        out.emplace_back(op.a, op.b, op.c, op.d);
    return out;
}

TEST(PlotData, WithNoSeriesSelectedWritesTheNoticeAndAsksForNoFile)
{
    const auto view = ViewOf({});
    RecordingCanvas canvas(800, 600);
    FakeDialogs dialogs;
    dialogs.openAnswers.push_back("never-asked.nck");

    // With nothing ticked PlotData writes only the notice, returns false and never opens the
    // dialog, so the queued answer stays unused.
    EXPECT_FALSE(view->plot(canvas, dialogs));

    EXPECT_EQ(dialogs.openAsked, 0);
    ASSERT_EQ(canvas.ops().size(), 1u);
    EXPECT_EQ(canvas.ops()[0].kind, Kind::TextOut);
    EXPECT_EQ(canvas.ops()[0].text, "NO PLOTS SELECTED");
}

TEST(PlotData, CancelledDialogDrawsNothing)
{
    const auto view = ViewOf({1, 2});
    RecordingCanvas canvas(800, 600);
    FakeDialogs dialogs; // no answer queued: cancel

    EXPECT_FALSE(view->plot(canvas, dialogs));

    EXPECT_EQ(dialogs.openAsked, 1);
    EXPECT_THAT(canvas.ops(), IsEmpty());
}

TEST(PlotData, DrawsTheSelectedSeriesOfTheChosenFileOnly)
{
    TemporaryFolder folder;
    // AngleX swings 0.8 either way around a zero mean; DistX is flat.
    WriteFile(folder.file("run.nck"), "         4\r\n"
                                      "0.000,0.000,0.500,0.000,0.000,0.000\r\n"
                                      "0.800,0.000,0.500,0.000,0.000,0.000\r\n"
                                      "0.000,0.000,0.500,0.000,0.000,0.000\r\n"
                                      "-0.800,0.000,0.500,0.000,0.000,0.000\r\n");
    // Ticked as {3, 1}, yet series 1 is drawn first, in red, then series 3 in green.
    const auto view = ViewOf({3, 1});
    // A canvas 8 wide and 200 high, in which the two series' centre lines fall at 50 and 150.
    RecordingCanvas canvas(8, 200);
    FakeDialogs dialogs;
    dialogs.openAnswers.push_back(folder.file("run.nck"));

    ASSERT_TRUE(view->plot(canvas, dialogs));

    // The file's four samples replace the MaxSamples stale ones.
    EXPECT_EQ(view->data.Count, 4);
    const auto dots = canvas.opsOfKind(Kind::Ellipse);
    // Three dots per series, at x 2, 4 and 6 with a 1-pixel radius; AngleX's 0.8 and -0.8 land 100
    // pixels either side of its centre 50, while the flat series stays on 150.
    EXPECT_THAT(Rects(dots), ElementsAre(std::tuple{1, -51, 3, -49}, std::tuple{3, 49, 5, 51},
                                         std::tuple{5, 149, 7, 151}, // red, centre 50
                                         std::tuple{1, 149, 3, 151}, std::tuple{3, 149, 5, 151},
                                         std::tuple{5, 149, 7, 151})); // green, centre 150
    ASSERT_EQ(dots.size(), 6u);
    EXPECT_EQ(dots[0].pen, (Colour{255, 0, 0}));
    EXPECT_EQ(dots[3].pen, (Colour{0, 255, 0}));
    const auto lines = canvas.opsOfKind(Kind::LineTo);
    // One centre line per series, ending at the right edge.
    EXPECT_THAT(Rects(lines), ElementsAre(std::tuple{8, 50, 0, 0}, std::tuple{8, 150, 0, 0}));
}

TEST(PlotData, FileThatCannotBeReadPropagatesItsErrorBeforeDrawing)
{
    TemporaryFolder folder;
    // The count header is not a number, so reading the file fails.
    WriteFile(folder.file("bad.nck"), "  four\r\n");
    const auto view = ViewOf({1});
    RecordingCanvas canvas(800, 600);
    FakeDialogs dialogs;
    dialogs.openAnswers.push_back(folder.file("bad.nck"));

    // The read error escapes PlotData as an exception before any drawing, so the canvas records
    // nothing.
    EXPECT_ANY_THROW(view->plot(canvas, dialogs));

    EXPECT_THAT(canvas.ops(), IsEmpty());
}

} // namespace
