/*
 * Checks FrameStep, which handles one frame. It advances both axes' disturbance stages and sets
 * each axis angle from a base (the fixed angle, the mouse or zero) plus, in a run, the disturbance
 * output. It then projects the cube, erases the previous figure in white, draws the new one in
 * black, and returns the frame's sample. Figure joins the stimulus state and the axis settings so
 * that one object fills both FrameStep arguments, and Step keeps the sample only while running.
 * Each test steps a figure on a RecordingCanvas, then reads the logged operations and the state's
 * fields.
 */
#include "stimulus/FrameStep.h"

#include "stimulus/CubeFigure.h"
#include "stimulus/ProjectPath.h"
#include "support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

using Kind = RecordingCanvas::Kind;

// The bool value of each mode is what Step passes to FrameStep as its running flag.
enum RunMode : bool { rsPreview = false, rsRunning = true };

// A figure as start-up leaves it, with the cube copied in, and what a run
// would have recorded of it.
struct Figure : StimulusState, AxisSettings {
    // Passed to FrameStep each frame; in preview the drawn figure ignores the mouse and the
    // disturbance.
    bool Running = false;
    // Filled by Step only while Running, so a preview figure records nothing.
    std::vector<TSample> Recorded;
};

std::unique_ptr<Figure> StartedState(RunMode mode)
{
    // Every field keeps its default and only the cube path is copied in, so angles, stages, seed
    // and the stored screen path all start from their defaults.
    auto figure = std::make_unique<Figure>();
    figure->CubePath = CubeFigure;
    figure->Running = mode;
    return figure;
}

void Step(Figure& figure, Canvas& canvas)
{
    // The same object serves as both the stimulus state and the axis settings, through Figure's
    // two bases.
    const TSample sample = FrameStep(figure, figure, figure.Running, canvas);
    if (figure.Running)
        figure.Recorded.push_back(sample);
}

// --- The notice --------------------------------------------------------------

struct NoticeCase {
    const char* name;
    RunMode runState;
    bool controlX, controlY;
    int width;
    bool shown;
    // Expected left edge of the notice text, used only when shown is true.
    int x;
};

void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameStepNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(FrameStepNotice, ShownCentredOnlyInARunWithNeitherAxisControlled)
{
    const NoticeCase& c = GetParam();
    auto state = StartedState(c.runState);
    state->ControlX = c.controlX;
    state->ControlY = c.controlY;
    RecordingCanvas canvas(c.width, 600);

    Step(*state, canvas);

    // Only TextOut operations are looked at, so the figure's own drawing does not count as a
    // notice.
    const auto texts = canvas.opsOfKind(Kind::TextOut);
    if (!c.shown) {
        EXPECT_TRUE(texts.empty());
        return;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "NOT CONTROLLING IN EITHER AXIS");
    // x is half the width minus half the 180-pixel text, each half truncated: 800 gives 400 − 90 =
    // 310, 455 gives 227 − 90 = 137, and 101 gives 50 − 90 = −40.
    EXPECT_EQ(texts[0].a, c.x);
    EXPECT_EQ(texts[0].b, 40);
    EXPECT_EQ(canvas.ops().front().kind, Kind::TextOut) << "written before the figure";
}

// The notice is 30 characters, 180 pixels on the recording canvas.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStepNotice,
    testing::Values(NoticeCase{"RunUncontrolled", rsRunning, false, false, 800, true, 310},
                    NoticeCase{"RunUncontrolledOddWidth", rsRunning, false, false, 455, true, 137},
                    // Each half is divided on its own, truncating toward zero.
                    NoticeCase{"RunNarrowerThanNotice", rsRunning, false, false, 101, true, -40},
                    NoticeCase{"RunControlX", rsRunning, true, false, 800, false, 0},
                    NoticeCase{"RunControlY", rsRunning, false, true, 800, false, 0},
                    NoticeCase{"PreviewUncontrolled", rsPreview, false, false, 800, false, 0}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// --- Disturbances --------------------------------------------------------------

TEST(FrameStep, FirstFrameDrawsHorizontalInputFirstJustAboveMinusTen)
{
    auto state = StartedState(rsPreview);
    state->Slowing = 1; // every stage then equals this frame's input
    state->DisturbX = true;
    state->DisturbY = true;
    RecordingCanvas canvas(800, 600);

    Step(*state, canvas);

    // unit is 2^−32, so a 32-bit seed times unit is a fraction in [0, 1); minus 0.5 and times 20
    // spreads it over [−10, 10).
    const long double unit = std::ldexp(1.0L, -32);
    // From seed 0 the first number drawn goes to the horizontal axis: the seed becomes 1, giving
    // (1·2^−32 − 0.5)·20, about −10 + 4.7e-9, just above −10.
    EXPECT_GT(state->DistX3, -10.0);
    EXPECT_LT(state->DistX3, -10.0 + 1e-7);
    // The vertical axis takes the second number: the seed steps from 1 to 1·134775813 + 1, scaled
    // the same way.
    EXPECT_DOUBLE_EQ(state->DistY3, static_cast<double>(((134775813 + 1) * unit - 0.5L) * 20));
}

TEST(FrameStep, DrawsExactlyTwoNumbersPerFrame)
{
    auto state = StartedState(rsRunning);
    RecordingCanvas canvas(800, 600);
    Step(*state, canvas);
    Step(*state, canvas);

    uint32_t seed = 0;
    for (int i = 0; i < 4; ++i)
        seed = seed * 134775813u + 1u;
    EXPECT_EQ(state->NoiseSeed, seed);
}

struct SwitchCase {
    const char* name;
    RunMode runState;
    bool disturb;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameStepStages : public testing::TestWithParam<SwitchCase> {};

TEST_P(FrameStepStages, InnerStagesRunWhateverTheSwitchAndOutputOnlyWhenDisturbed)
{
    auto state = StartedState(GetParam().runState);
    state->DisturbX = GetParam().disturb;
    state->DisturbY = GetParam().disturb;
    RecordingCanvas canvas(800, 600);
    for (int frame = 0; frame < 5; ++frame)
        Step(*state, canvas);

    // The first two stages of both axes move even with the switch off, in preview as well as in a
    // run.
    EXPECT_NE(state->DistX1, 0.0);
    EXPECT_NE(state->DistX2, 0.0);
    EXPECT_NE(state->DistY1, 0.0);
    EXPECT_NE(state->DistY2, 0.0);
    // Only the third stage, the output, is held at zero while its axis is not disturbed.
    EXPECT_EQ(state->DistX3 != 0.0, GetParam().disturb);
    EXPECT_EQ(state->DistY3 != 0.0, GetParam().disturb);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStepStages,
    testing::Values(SwitchCase{"PreviewOff", rsPreview, false}, SwitchCase{"PreviewOn", rsPreview, true},
                    SwitchCase{"RunOff", rsRunning, false}, SwitchCase{"RunOn", rsRunning, true}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(FrameStep, DisturbanceSwitchedBackOnRestartsItsOutputFromZero)
{
    auto state = StartedState(rsPreview);
    RecordingCanvas canvas(800, 600);
    for (int frame = 0; frame < 50; ++frame)
        Step(*state, canvas);
    const double stage2 = state->DistX2;

    state->DisturbX = true;
    Step(*state, canvas);

    // Just switched on, the output starts from zero and moves one over Slowing of the way toward
    // the second stage's new value, so it equals DistX2 / Slowing exactly.
    EXPECT_DOUBLE_EQ(state->DistX3, state->DistX2 / state->Slowing);
    // Shows the second stage had already moved during the 50 frames with the switch off, so the
    // restart really starts from a moving stage.
    EXPECT_NE(stage2, 0.0);
}

// --- Angles --------------------------------------------------------------------

enum class Source { Set, Mouse, Zero };

struct AngleCase {
    const char* name;
    RunMode runState;
    bool control, disturb;
    bool addsDisturbance;
    Source source;
};

void PrintTo(const AngleCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameStepAngles : public testing::TestWithParam<AngleCase> {};

TEST_P(FrameStepAngles, ComposeDisturbanceWithMouseOrFixedAngle)
{
    const AngleCase& c = GetParam();
    auto state = StartedState(c.runState);
    state->ControlX = state->ControlY = c.control;
    state->DisturbX = state->DisturbY = c.disturb;
    state->SetX = 0.25;
    state->SetY = -0.5;
    state->MouseX = 0.75;
    state->MouseY = -1.25;
    RecordingCanvas canvas(800, 600);

    Step(*state, canvas);

    // The base is the fixed angle, the mouse when controlled in a run, or zero when controlled in
    // preview; the disturbance output is added only in cases that say so.
    auto expected = [&](double dist, double mouse, double set) {
        const double base = c.source == Source::Set ? set : c.source == Source::Mouse ? mouse : 0.0;
        return (c.addsDisturbance ? dist : 0.0) + base;
    };
    // Guards the table: the output must be non-zero exactly when disturbed, or a missing addition
    // would pass unseen.
    ASSERT_NE(state->DistX3 != 0.0, !c.disturb) << "the disturbance would not show";
    EXPECT_DOUBLE_EQ(state->AngleX, expected(state->DistX3, 0.75, 0.25));
    EXPECT_DOUBLE_EQ(state->AngleY, expected(state->DistY3, -1.25, -0.5));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStepAngles,
    testing::Values(
        // In the preview only the fixed angles count; mouse control just zeroes them.
        AngleCase{"PreviewPlain", rsPreview, false, false, false, Source::Set},
        AngleCase{"PreviewDisturbed", rsPreview, false, true, false, Source::Set},
        AngleCase{"PreviewControlled", rsPreview, true, false, false, Source::Zero},
        AngleCase{"PreviewControlledDisturbed", rsPreview, true, true, false, Source::Zero},
        AngleCase{"RunPlain", rsRunning, false, false, false, Source::Set},
        AngleCase{"RunDisturbed", rsRunning, false, true, true, Source::Set},
        AngleCase{"RunControlled", rsRunning, true, false, false, Source::Mouse},
        AngleCase{"RunControlledDisturbed", rsRunning, true, true, true, Source::Mouse}),
    [](const testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

TEST(FrameStep, AxesAreControlledIndependently)
{
    auto state = StartedState(rsRunning);
    state->ControlX = true;
    state->SetX = 0.25;
    state->SetY = -0.5;
    state->MouseX = 0.75;
    state->MouseY = -1.25;
    RecordingCanvas canvas(800, 600);

    Step(*state, canvas);

    // Only X is mouse-driven: its angle takes MouseX and its fixed angle is zeroed, while Y keeps
    // SetY and ignores MouseY.
    EXPECT_EQ(state->AngleX, 0.75);
    EXPECT_EQ(state->AngleY, -0.5);
    EXPECT_EQ(state->SetX, 0.0);
    EXPECT_EQ(state->SetY, -0.5);
}

TEST(FrameStep, FixedAngleStaysZeroAfterMouseControlIsSwitchedOff)
{
    auto state = StartedState(rsPreview);
    state->ControlX = true;
    state->SetX = 0.25;
    RecordingCanvas canvas(800, 600);
    Step(*state, canvas);

    state->ControlX = false;
    Step(*state, canvas);

    // Controlling X zeroed SetX, so once control is off the angle falls back on 0, not on the 0.25
    // set earlier.
    EXPECT_EQ(state->AngleX, 0.0);
}

TEST(FrameStep, PreviewFigureIgnoresMouseAndDisturbance)
{
    auto quiet = StartedState(rsPreview);
    auto busy = StartedState(rsPreview);
    for (auto* state : {quiet.get(), busy.get()}) {
        state->SetX = 0.4;
        state->SetY = -0.3;
    }
    busy->MouseX = 1.0;
    busy->MouseY = -1.0;
    busy->DisturbX = busy->DisturbY = true;
    busy->Slowing = 1; // a disturbance this large would turn the figure visibly
    RecordingCanvas canvas(800, 600);

    Step(*quiet, canvas);
    Step(*busy, canvas);

    EXPECT_NE(busy->DistX3, 0.0);
    // Equal screen paths show that neither the mouse nor a large disturbance reached the preview
    // figure, though the disturbance stage did move.
    EXPECT_EQ(busy->ScreenPath, quiet->ScreenPath);
}

// --- Redraw --------------------------------------------------------------------

std::vector<RecordingCanvas::Op> PathOps(const RecordingCanvas& canvas, Colour pen)
{
    // Keeps the move and line operations drawn in one pen colour, which splits a frame's log into
    // its erase pass and its draw pass.
    std::vector<RecordingCanvas::Op> ops;
    for (const auto& op : canvas.ops())
        if ((op.kind == Kind::MoveTo || op.kind == Kind::LineTo) && op.pen == pen)
            ops.push_back(op);
    return ops;
}

bool SamePlaces(const std::vector<RecordingCanvas::Op>& a, const std::vector<RecordingCanvas::Op>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].a != b[i].a || a[i].b != b[i].b)
            return false;
    return true;
}

TEST(FrameStep, ErasesThePreviousFigureInWhiteThenDrawsTheNewInBlack)
{
    auto state = StartedState(rsPreview);
    state->SetX = 0.3;
    RecordingCanvas canvas(800, 600);
    Step(*state, canvas);
    const auto firstFigure = PathOps(canvas, Black);

    // Clearing leaves only the second frame's operations in the log.
    canvas.clear();
    state->SetX = -0.6;
    Step(*state, canvas);

    const auto& ops = canvas.ops();
    // One colour change and PathLength path operations for each pass: white then the old path,
    // black then the new one.
    ASSERT_EQ(ops.size(), 2u + 2u * PathLength);
    EXPECT_EQ(ops[0].kind, Kind::PenColour);
    EXPECT_EQ(ops[0].colour, White);
    EXPECT_EQ(ops[1 + PathLength].kind, Kind::PenColour);
    EXPECT_EQ(ops[1 + PathLength].colour, Black);
    // The white pass must retrace the positions drawn in black in the frame before.
    EXPECT_TRUE(SamePlaces(PathOps(canvas, White), firstFigure)) << "the erase misses the old figure";
    EXPECT_FALSE(SamePlaces(PathOps(canvas, Black), firstFigure)) << "the new figure was not turned";
}

TEST(FrameStep, FirstEraseDrawsAtTheCorner)
{
    auto state = StartedState(rsPreview);
    RecordingCanvas canvas(800, 600);
    // No figure has been drawn yet, so the stored screen path is still at its zero start and the
    // first erase traces the origin.
    Step(*state, canvas);
    for (const auto& op : PathOps(canvas, White)) {
        EXPECT_EQ(op.a, 0);
        EXPECT_EQ(op.b, 0);
    }
}

TEST(FrameStep, DrawnFigureIsTheNewProjectionCentredOnTheCanvas)
{
    auto state = StartedState(rsPreview);
    state->SetX = 0.3;
    state->SetY = -0.2;
    RecordingCanvas canvas(640, 480);
    Step(*state, canvas);

    TScreenPath expected{};
    // ProjectPath takes the vertical angle before the horizontal one, so SetY comes first here.
    ProjectPath(CubeFigure, expected, PathLength, -0.2, 0.3, 640, 480);
    EXPECT_EQ(state->ScreenPath, expected);
}

TEST(FrameStep, HorizontalAngleTurnsWithoutTilting)
{
    // A turn alone keeps every corner at its height: only a tilt moves y.
    auto state = StartedState(rsPreview);
    state->SetX = 0.7;
    RecordingCanvas canvas(800, 600);
    Step(*state, canvas);
    // On a 600-pixel-high canvas the centre is at y 300, and the corners land 100 pixels above or
    // below it.
    for (const TScreenPoint& point : state->ScreenPath)
        EXPECT_TRUE(point.y == 200 || point.y == 400) << point.y;
}

TEST(FrameStep, LeavesThePenWidthAlone)
{
    auto state = StartedState(rsRunning);
    RecordingCanvas canvas(800, 600);
    Step(*state, canvas);
    // The pen width is left as the caller set it; FrameStep changes only the colour between its
    // two passes.
    EXPECT_TRUE(canvas.opsOfKind(Kind::PenWidth).empty());
}

// --- The frame's sample -------------------------------------------------------------

TEST(FrameStep, RunSampleHoldsTheFrameAnglesDisturbancesAndMouse)
{
    auto state = StartedState(rsRunning);
    state->ControlY = true;
    state->DisturbX = state->DisturbY = true;
    state->SetX = 0.1;
    state->MouseX = 0.6; // recorded although it does not drive X
    state->MouseY = -0.4;
    RecordingCanvas canvas(800, 600);
    Step(*state, canvas);

    // The sample holds the frame's two angles and disturbance outputs as FrameStep left them, then
    // the mouse on both axes, whether or not each axis is controlled.
    const TSample expected{state->AngleX, state->AngleY, state->DistX3,
                           state->DistY3, 0.6,           -0.4};
    ASSERT_EQ(state->Recorded.size(), 1u);
    EXPECT_EQ(state->Recorded[0], expected);
    // A non-zero DistX shows the comparison covers a real disturbance, not two zeros.
    EXPECT_NE(expected.DistX, 0.0);
}

TEST(FrameStep, MouseOnlyAxisRecordsTheMouseAndNoDisturbance)
{
    auto state = StartedState(rsRunning);
    state->ControlX = true;
    state->DisturbY = true;
    RecordingCanvas canvas(800, 600);
    for (int frame = 0; frame < 300; ++frame) {
        // A moving mouse gives each of the 300 samples a different value, so a stale or mixed-up
        // value would show.
        state->MouseX = std::sin(frame * 0.1);
        Step(*state, canvas);
    }

    ASSERT_EQ(state->Recorded.size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
        const TSample& sample = state->Recorded[i];
        // X is mouse-controlled and not disturbed, so its angle is exactly the mouse and its
        // disturbance column stays zero; the Y disturbance never leaks into X.
        EXPECT_EQ(sample.AngleX, sample.MouseX) << "sample " << i;
        EXPECT_EQ(sample.DistX, 0.0) << "sample " << i;
    }
}

} // namespace
