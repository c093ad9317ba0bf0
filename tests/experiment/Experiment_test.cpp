/*
 * Tests the Experiment state machine by driving it one frame at a time through RunFrameWork, with
 * a fake clock, dialogs and controls and a canvas that records each drawing call. A click handler
 * only switches RunState and the shown screen; the next frame does that state's work, so most
 * tests call frame() after a click before checking results. The fixture's members are built in
 * declaration order, so the canvas, clock, dialogs and controls exist before the experiment that
 * takes them, and InitNecker runs before any test body. Other tests check slider scaling, checkbox
 * flags and the mouse-to-angle formula.
 */
#include "experiment/Experiment.h"

#include "data/DataFileError.h"

#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ExperimentTest : public ::testing::Test {
protected:
    // InitNecker runs before each fixture test, so the first frame() is the reset frame that leads
    // into the preview.
    ExperimentTest() { experiment.InitNecker(); }

    const ExperimentState& state() const { return experiment.State(); }
    // clock.now is never advanced by this fixture, so every frame gets the same timestamp.
    void frame() { experiment.RunFrameWork(clock.now); }
    // A run of `frames` frames with the X disturbance on, stopped, and the
    // reset frame after it: the data set holds its samples.
    void stoppedRun(int frames)
    {
        // The disturbance makes recorded samples non-zero, so a test can tell filled slots from
        // empty TSample{} ones.
        experiment.SetDisturbXClick(true);
        experiment.StartRunClick();
        for (int i = 0; i < frames; ++i)
            frame();
        experiment.StopRunClick();
        frame();
    }
    void selectPlot(int plot)
    {
        TPlotSet plots;
        // Bits are indexed by plot number, so plot 1 sets bit 1 and bit 0 stays clear.
        plots.set(static_cast<std::size_t>(plot));
        experiment.SetPlot(plots);
    }

    RecordingCanvas canvas{800, 600};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    Experiment experiment{canvas, clock, dialogs, controls};
};

// What start-up leaves behind, seen as the experimenter sees it: the panel,
// the preview, a run and a plot straight after it.
class ExperimentStartUp : public ExperimentTest {
protected:
    // The pen colour in force at each dot of a plot, one entry per band.
    std::vector<Colour> dotColours() const
    {
        std::vector<Colour> colours;
        Colour pen;
        for (const RecordingCanvas::Op& op : canvas.ops()) {
            // A run of dots drawn in the same pen gives one entry, so a series drawn as many
            // ellipses adds one colour; two adjacent series sharing a colour would merge into one
            // entry.
            if (op.kind == RecordingCanvas::Kind::PenColour)
                pen = op.colour;
            else if (op.kind == RecordingCanvas::Kind::Ellipse && (colours.empty() || colours.back() != pen))
                colours.push_back(pen);
        }
        return colours;
    }
};

TEST_F(ExperimentStartUp, ShowsFortyFiveFramesPerSecondOnThePanel)
{
    // The rate is shown in tenths of a frame per second, so 450 is 45 frames a second.
    EXPECT_EQ(controls.shownFrameRate, 450);
}

TEST_F(ExperimentStartUp, ThePreviewDrawsTheCubeWithATwoPixelPen)
{
    frame(); // reset
    frame(); // preview
    ASSERT_EQ(state().RunState, rsPreview);
    int penWidth = 1; // a canvas's own default
    int lines = 0;
    for (const RecordingCanvas::Op& op : canvas.ops()) {
        if (op.kind == RecordingCanvas::Kind::PenWidth)
            penWidth = op.a;
        if (op.kind == RecordingCanvas::Kind::LineTo) {
            // Each cube line must follow a PenWidth of 2; penWidth tracks the latest PenWidth op
            // before it.
            EXPECT_EQ(penWidth, 2);
            ++lines;
        }
    }
    // Stops the test from passing when no line is drawn at all.
    EXPECT_GT(lines, 0);
}

TEST_F(ExperimentStartUp, ARunStartedAtOnceLastsSixtySecondsOfFrames)
{
    frame();
    experiment.StartRunClick();
    int frames = 0;
    // The 10,000 cap ends the loop if the run never stops on its own.
    while (state().RunState == rsRunning && frames < 10'000) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 2700); // 60 s at 45 frames per second
    // Each running frame records exactly one sample.
    EXPECT_EQ(state().Data.Count, 2700);
}

TEST_F(ExperimentStartUp, APlotShowsEachSeriesInItsOwnColour)
{
    TemporaryFolder folder;
    const std::string path = folder.file("two.nck");
    WriteFile(path, "2\r\n1,2,3,4,5,6\r\n-1,-2,-3,-4,-5,-6\r\n");
    frame();
    TPlotSet all;
    for (int plot = 1; plot <= SeriesCount; ++plot)
        all.set(plot);
    experiment.SetPlot(all);
    // The fake dialog answers the next open request with this path; the frame after ViewDataClick
    // asks for the file and plots it.
    dialogs.openAnswers.push_back(path);
    experiment.ViewDataClick();
    frame();
    // Printing the first error, if any, shows why the file could not be read.
    ASSERT_EQ(state().RunState, rsViewing) << (dialogs.errors.empty() ? "" : dialogs.errors[0]);

    // Red, amber, green, cyan, blue and brown, for series 1 to 6.
    const std::vector<Colour> expected{{255, 0, 0}, {255, 200, 0}, {0, 255, 0},
                                       {0, 255, 255}, {0, 0, 255}, {122, 100, 75}};
    EXPECT_EQ(dotColours(), expected);
}

TEST_F(ExperimentTest, FirstFrameResetsThePanelAndClearsToWhite)
{
    frame();
    EXPECT_EQ(state().RunState, rsPreview);
    EXPECT_EQ(controls.screen, Screen::Panel);
    const auto fills = canvas.opsOfKind(RecordingCanvas::Kind::FillRect);
    // Exactly one fill: the reset frame clears the whole 800×600 client area once.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].brush, White);
    EXPECT_EQ(std::vector<int>({fills[0].a, fills[0].b, fills[0].c, fills[0].d}),
              std::vector<int>({0, 0, 800, 600}));
}

TEST_F(ExperimentTest, PreviewFramesRecordNothing)
{
    frame();
    stoppedRun(7);
    ASSERT_EQ(state().RunState, rsPreview);
    // Copied before the preview frames, so any write to the buffer during them shows as a
    // difference.
    const SampleBuffer recorded = state().Data.Samples;
    frame();
    frame();
    EXPECT_EQ(state().SampleCount, 0);
    EXPECT_EQ(state().Data.Count, 7);
    EXPECT_TRUE(state().Data.Samples == recorded);
    // Slot 7 is the first past the seven recorded samples and must still be default-constructed.
    EXPECT_EQ(state().Data.Samples[7], TSample{});
}

// One row per click handler: the state and screen expected straight after the click, before any
// frame runs.
struct Transition {
    const char* name;
    void (*click)(Experiment&);
    int16_t stateAfterClick;
    Screen screenAfterClick;
};

void PrintTo(const Transition& c, std::ostream* os)
{
    *os << c.name;
}

class HandlerTransitions : public ExperimentTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(HandlerTransitions, SwitchStateAndControls)
{
    frame(); // into the preview
    ASSERT_EQ(state().RunState, rsPreview);
    GetParam().click(experiment);
    EXPECT_EQ(state().RunState, GetParam().stateAfterClick);
    EXPECT_EQ(controls.screen, GetParam().screenAfterClick);
}

INSTANTIATE_TEST_SUITE_P(
    FromPreview, HandlerTransitions,
    ::testing::Values(Transition{"StartRun", [](Experiment& e) { e.StartRunClick(); }, rsRunning, Screen::Running},
                      Transition{"ViewData", [](Experiment& e) { e.ViewDataClick(); }, rsViewRequested, Screen::Plot},
                      Transition{"DataSave", [](Experiment& e) { e.DataSaveClick(); }, rsSaveRequested, Screen::Panel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExperimentTest, StopRunReturnsToThePreviewThroughReset)
{
    frame();
    experiment.StartRunClick();
    for (int i = 0; i < 17; ++i)
        frame();
    experiment.StopRunClick();
    // Stopping switches to rsReset at once but keeps SampleCount until the reset frame clears it;
    // the stage screen shows in between.
    EXPECT_EQ(state().RunState, rsReset);
    EXPECT_EQ(state().SampleCount, 17);
    EXPECT_EQ(controls.screen, Screen::Stage);
    frame();
    EXPECT_EQ(state().RunState, rsPreview);
    EXPECT_EQ(state().SampleCount, 0);
    EXPECT_EQ(controls.screen, Screen::Panel);
}

TEST_F(ExperimentTest, ARunRecordsRunLengthSamplesThenResets)
{
    experiment.TrackBar1Change(150); // RunLength 900
    frame();
    experiment.StartRunClick();
    int frames = 0;
    while (state().RunState == rsRunning && frames < 10'000) {
        frame();
        ++frames;
    }
    // The run ends by itself after exactly RunLength frames and goes to rsReset.
    EXPECT_EQ(frames, 900);
    EXPECT_EQ(state().RunState, rsReset);
    EXPECT_EQ(state().Data.Count, 900);
    frame();
    EXPECT_EQ(state().RunState, rsPreview);
    EXPECT_EQ(state().SampleCount, 0);
}

TEST_F(ExperimentTest, AStoppedRunKeepsWhatItRecorded)
{
    frame();
    experiment.SetDisturbXClick(true);
    experiment.StartRunClick();
    for (int i = 0; i < 10; ++i)
        frame();
    experiment.StopRunClick();
    frame();
    EXPECT_EQ(state().Data.Count, 10);
    // The last recorded sample carries the disturbance; slot 10, one past the end, is untouched.
    EXPECT_NE(state().Data.Samples[9].DistX, 0.0);
    EXPECT_EQ(state().Data.Samples[10], TSample{});
}

TEST_F(ExperimentTest, ViewingWithNothingSelectedEndsInStateSix)
{
    frame();
    experiment.ViewDataClick();
    frame();
    EXPECT_EQ(state().RunState, rsViewing);
    // With an empty plot set the open dialog is never shown and the state goes straight to
    // rsViewing.
    EXPECT_EQ(dialogs.openAsked, 0);
    canvas.clear();
    frame();
    EXPECT_EQ(state().RunState, rsViewing);
    EXPECT_TRUE(canvas.ops().empty()) << "nothing is drawn while a plot is shown";
    experiment.StopViewClick();
    // Leaving the plot goes through rsReset, as stopping a run does.
    EXPECT_EQ(state().RunState, rsReset);
    frame();
    EXPECT_EQ(state().RunState, rsPreview);
    EXPECT_EQ(controls.screen, Screen::Panel);
}

TEST_F(ExperimentTest, ACancelledSaveReturnsToThePreview)
{
    frame();
    stoppedRun(5);
    experiment.DataSaveClick();
    frame();
    // No save answer was queued, so the dialog returns nothing, which is taken as a cancel and
    // leads back through rsReset.
    EXPECT_EQ(dialogs.saveAsked, 1);
    EXPECT_EQ(state().RunState, rsReset);
    frame();
    EXPECT_EQ(state().RunState, rsPreview);
}

TEST_F(ExperimentTest, AFailedFrameIsShownAndRepeated)
{
    frame();
    selectPlot(1);
    experiment.ViewDataClick();
    // One answer only: the first ask opens a missing file and fails, the second finds the queue
    // empty and is cancelled.
    dialogs.openAnswers = {std::string("/nonexistent/folder/missing.nck")};
    frame();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(state().RunState, rsViewRequested) << "the same work is done again next frame";
    frame(); // the dialog is asked again; this time it is cancelled
    EXPECT_EQ(dialogs.openAsked, 2);
    EXPECT_EQ(state().RunState, rsViewing);
}

// A data-file message may hold any byte; a NUL must not end it early.
TEST(ExperimentErrors, ADataFileMessageReachesTheBoxWhole)
{
    class FailingOpen : public FakeDialogs {
    public:
        std::optional<std::string> AskOpenFileName() override
        {
            // The explicit length keeps the embedded NUL inside the message; the error box adds a
            // full stop, giving the 15 bytes expected below.
            throw DataFileError(std::string("'4.0\0x' is bad", 14));
        }
    } dialogs;
    RecordingCanvas canvas(800, 600);
    FakeClock clock;
    FakeControls controls;
    Experiment experiment(canvas, clock, dialogs, controls);
    experiment.InitNecker();
    experiment.RunFrameWork(clock.now);
    TPlotSet plots;
    plots.set(1);
    experiment.SetPlot(plots);
    experiment.ViewDataClick();
    experiment.RunFrameWork(clock.now);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], std::string("'4.0\0x' is bad.", 15));
}

TEST(ExperimentRunState, AnUnknownCodeDoesNothing)
{
    RecordingCanvas canvas(800, 600);
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    ExperimentState start;
    // 4 matches no state the frame handles, so the frame must leave it as it is and draw nothing.
    start.RunState = 4;
    // InitNecker is not called here, so the first frame starts from the given state.
    Experiment experiment(canvas, clock, dialogs, controls, {}, start);
    experiment.RunFrameWork(clock.now);
    EXPECT_EQ(experiment.State().RunState, 4);
    EXPECT_TRUE(canvas.ops().empty());
}

struct RateCase {
    int position;
    int32_t runLength;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << "position " << c.position;
}

class FrameRateSlider : public ExperimentTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameRateSlider, SetsRateRunLengthAndLabel)
{
    experiment.TrackBar1Change(GetParam().position);
    EXPECT_EQ(state().FrameRate, GetParam().position);
    // RunLength is six times the slider position (150 → 900, 457 → 2742), so every run lasts 60 s
    // of frames at its rate.
    EXPECT_EQ(state().RunLength, GetParam().runLength);
    // The panel shows the raw slider position, which is the rate in tenths.
    EXPECT_EQ(controls.shownFrameRate, GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Positions, FrameRateSlider,
                         ::testing::Values(RateCase{150, 900}, RateCase{600, 3600}, RateCase{457, 2742}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return "Position" + std::to_string(info.param.position);
                         });

TEST_F(ExperimentTest, AngleSlidersSetHundredthsOfARadian)
{
    experiment.TrackBar2Change(-157);
    experiment.TrackBar3Change(42);
    // Slider units are hundredths of a radian: -157 becomes -1.57 and 42 becomes 0.42.
    EXPECT_DOUBLE_EQ(state().Axes.SetX, -1.57);
    EXPECT_DOUBLE_EQ(state().Axes.SetY, 0.42);
}

TEST_F(ExperimentTest, MouseControlZeroesTheFixedAngleOnTheNextFrame)
{
    frame();
    experiment.CheckBox7Click(true);
    experiment.TrackBar2Change(100);
    frame();
    // With mouse control on, the frame sets SetX to 0 even though the slider just reported 100.
    EXPECT_EQ(state().Axes.SetX, 0.0);
    experiment.CheckBox7Click(false);
    frame();
    // Unchecking mouse control does not bring back the slider's last value.
    EXPECT_EQ(state().Axes.SetX, 0.0) << "stays 0 until the slider reports again";
}

TEST_F(ExperimentTest, CheckBoxesSetTheirFlags)
{
    experiment.CheckBox7Click(true);
    experiment.CheckBox8Click(true);
    experiment.SetDisturbXClick(true);
    experiment.SetDisturbYClick(true);
    EXPECT_TRUE(state().Axes.ControlX && state().Axes.ControlY && state().Axes.DisturbX && state().Axes.DisturbY);
    TPlotSet checked;
    checked.set(2).set(5);
    experiment.SetPlot(checked);
    EXPECT_EQ(state().PlotSet, checked);
}

TEST(Mousexy, UsesTheOuterWidthForBothAxes)
{
    RecordingCanvas canvas(800, 600);
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    Experiment experiment(canvas, clock, dialogs, controls);
    const double pi = std::numbers::pi;

    experiment.mousexy(799, 300, 808);
    // MouseX = (x − width/2)·π/outer width: (799 − 400)·π/808; y 300 is the centre of 600, so
    // MouseY is 0.
    EXPECT_DOUBLE_EQ(experiment.State().Axes.MouseX, 399 * pi / 808);
    EXPECT_DOUBLE_EQ(experiment.State().Axes.MouseY, 0.0);

    experiment.mousexy(0, 0, 808);
    EXPECT_DOUBLE_EQ(experiment.State().Axes.MouseX, -400 * pi / 808);
    // MouseY divides by the same outer width: (0 − 300)·π/808.
    EXPECT_DOUBLE_EQ(experiment.State().Axes.MouseY, -300 * pi / 808);

    // Outside the client area while the button is held: still the same formula.
    experiment.mousexy(-10, 700, 808);
    EXPECT_DOUBLE_EQ(experiment.State().Axes.MouseX, -410 * pi / 808);
    EXPECT_DOUBLE_EQ(experiment.State().Axes.MouseY, 400 * pi / 808);
}

TEST(Mousexy, OddClientSizeTruncatesTheCentre)
{
    RecordingCanvas canvas(801, 601);
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    Experiment experiment(canvas, clock, dialogs, controls);
    // Integer halving puts the centre of an 801×601 client at (400, 300), so this point maps to
    // zero on both axes.
    experiment.mousexy(400, 300, 809);
    EXPECT_EQ(experiment.State().Axes.MouseX, 0.0);
    EXPECT_EQ(experiment.State().Axes.MouseY, 0.0);
}

} // namespace
