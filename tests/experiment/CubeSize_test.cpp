/*
 * These tests cover turning a cube size in degrees of visual angle into pixels, using the viewing
 * geometry and the screen's facts. CubeSizingFor keeps 200 pixels when there are no degrees or no
 * display facts. CubeSizeProblem and ViewingProblem refuse a size that does not fit the stage or
 * that has no geometry, naming the option or protocol row it came from. LargestCubeReach gives the
 * photodiode the clearance of the biggest cube in the session. An Experiment, driven through its
 * panel and preview, then draws the cube at that side and describes it in the run's sidecar.
 */
#include "experiment/CubeSize.h"

#include "experiment/Experiment.h"
#include "experiment/RunDescription.h"
#include "stimulus/CubeReach.h"
#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// 10 pixels a centimetre: a screen 100 cm wide of 1000 pixels.
constexpr ViewingGeometry TenPixelsPerCmAt50{100.0, 50.0};

// One row of the angle table: the screen's width in pixels together with the viewing geometry
// gives pixels per centimetre, and sidePx is the expected side.
struct AngleCase {
    const char* name;
    double degrees;
    ViewingGeometry viewing;
    int screenWidthPx;
    double sidePx;
};

// Sizes a ruler on the screen would confirm: half the angle's tangent times
// the distance is half the side.
TEST(CubeSize, DegreesOfVisualAngleBecomeTheSideThatSubtendsThem)
{
    // Worked case for the last row: 2 × 100 cm × tan 1° is 3.491 cm, and 1000 pixels over 100 cm
    // is 10 px/cm, so the side is 34.91 pixels.
    const std::vector<AngleCase> cases{
        {"a right angle spans twice the distance", 90.0, TenPixelsPerCmAt50, 1000, 1000.0},
        {"60 degrees: 2 x 50 cm x tan 30", 60.0, TenPixelsPerCmAt50, 1000, 1000.0 / std::numbers::sqrt3},
        {"the same on a screen twice as dense", 60.0, {50.0, 50.0}, 1000, 2000.0 / std::numbers::sqrt3},
        {"2 degrees at a metre", 2.0, {100.0, 100.0}, 1000, 34.91},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(CubeSidePixels(c.degrees, c.viewing, c.screenWidthPx), c.sidePx, 0.01) << c.name;
}

// At 57.3 cm one centimetre on the screen is about one degree.
TEST(CubeSize, PixelsPerDegreeIsOneDegreeAtTheCentre)
{
    // A distance of 180/π cm (57.3) makes one degree span about 1 cm, and 1000 pixels over 100 cm
    // gives 10 pixels a degree.
    EXPECT_NEAR(PixelsPerDegree({100.0, 180.0 / std::numbers::pi}, 1000), 10.0, 1e-3);
}

// A full HD screen 53 cm wide seen from 57 cm, about 36.2 pixels a centimetre, with the cube size
// in degrees taken as given.
SessionSettings MeasuredSession(std::optional<double> degrees)
{
    SessionSettings session;
    session.Viewing = ViewingGeometry{53.0, 57.0};
    session.Display = DisplayFacts{"DP-1", 1920, 1080, 530.0, 300.0};
    session.CubeSizeDeg = degrees;
    return session;
}

TEST(CubeSize, WithoutDegreesOrBeforeTheScreenIsKnownTheCubeKeeps200Pixels)
{
    // Degrees are given but the display facts are dropped, so the size cannot be measured and the
    // default must hold.
    SessionSettings unmeasured = MeasuredSession(5.0);
    unmeasured.Display.reset();
    for (const SessionSettings& session : {MeasuredSession(std::nullopt), unmeasured}) {
        const CubeSizing sizing = CubeSizingFor(session.CubeSizeDeg, session);
        EXPECT_EQ(sizing.SidePx, 200.0);
        EXPECT_EQ(sizing.Degrees, std::nullopt);
    }
    const CubeSizing sized = CubeSizingFor(5.0, MeasuredSession(5.0));
    EXPECT_EQ(sized.Degrees, 5.0);
    EXPECT_NEAR(sized.SidePx, 180.3, 0.1); // 2 x 57 x tan 2.5° = 4.98 cm at 36.2 px/cm
}

Protocol StudyWithSizes(std::vector<std::optional<double>> sizes)
{
    Protocol file;
    file.FileName = "study.csv";
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        ProtocolRow row;
        row.Row = static_cast<int32_t>(i + 1);
        row.Line = i + 2;
        row.CubeSizeColumn = 3;
        row.Plan.CubeSizeDeg = sizes[i];
        file.Rows.push_back(row);
    }
    return file;
}

// Runs the rows in file order, one run per row.
SessionSettings WithProtocol(SessionSettings session, Protocol file)
{
    ProtocolStart start;
    start.File = std::move(file);
    for (std::size_t i = 0; i < start.File.Rows.size(); ++i)
        start.RunOrder.push_back(i);
    session.Protocol = std::move(start);
    return session;
}

struct FitCase {
    const char* name;
    SessionSettings session;
    std::optional<std::string> problemStart; // nothing: it fits
    std::string problem;
};

TEST(CubeSize, ASizeThatDoesNotFitTheStageIsRefusedWhereItWasGiven)
{
    // A missing problemStart means the size must fit; otherwise the message must start with where
    // the size was given and contain the stated reason.
    const std::vector<FitCase> cases{
        {"5 degrees on full HD", MeasuredSession(5.0), std::nullopt, ""},
        {"the default's 200 pixels", MeasuredSession(std::nullopt), std::nullopt, ""},
        {"the option too large", MeasuredSession(30.0),
         "--cube-size-deg 30: ", "more than the 1920 x 1080 stage holds"},
        {"the option too small", MeasuredSession(0.1), "--cube-size-deg 0.1: ", "too small to show as a cube"},
        {"a row too large", WithProtocol(MeasuredSession(5.0), StudyWithSizes({std::nullopt, 4.0, 40.0})),
         "study.csv: line 4, column 3 (cube_size_deg): ", "give a smaller size"},
    };
    for (const FitCase& c : cases) {
        const std::optional<std::string> problem = CubeSizeProblem(c.session, 1920, 1080);
        if (!c.problemStart) {
            EXPECT_EQ(problem, std::nullopt) << c.name;
            continue;
        }
        // ASSERT ends this case before a missing message is dereferenced.
        ASSERT_TRUE(problem) << c.name;
        EXPECT_THAT(*problem, StartsWith(*c.problemStart)) << c.name;
        EXPECT_THAT(*problem, HasSubstr(c.problem)) << c.name;
    }
}

// The stage must hold the circle the cube turns in, with the pen: the
// largest size that fits leaves its reach within half the stage's height.
TEST(CubeSize, FitsExactlyWhenItsTurningCircleFitsTheStage)
{
    const SessionSettings session = MeasuredSession(5.0);
    // The reach of a 5 degree cube without antialiasing, which is the radius its turning circle
    // and pen need.
    const int reach = CubeReachFor(CubeSizingFor(5.0, session).SidePx / 2.0, false);
    EXPECT_EQ(CubeSizeProblem(session, 2 * reach, 2 * reach), std::nullopt);
    // One pixel less height than twice the reach no longer holds the circle.
    EXPECT_NE(CubeSizeProblem(session, 2 * reach, 2 * reach - 1), std::nullopt);
    SessionSettings smooth = session;
    smooth.Antialias = true; // its wider eraser reaches further
    EXPECT_NE(CubeSizeProblem(smooth, 2 * reach, 2 * reach), std::nullopt);
}

TEST(CubeSize, DegreesWithoutTheViewingGeometryAreRefused)
{
    SessionSettings option = MeasuredSession(5.0);
    option.Viewing.reset();
    SessionSettings row = WithProtocol(MeasuredSession(std::nullopt), StudyWithSizes({std::nullopt, 3.0}));
    row.Viewing.reset();
    EXPECT_THAT(ViewingProblem(option).value_or(""), StartsWith("--cube-size-deg 5: a size in degrees needs"));
    EXPECT_THAT(ViewingProblem(row).value_or(""), StartsWith("study.csv: line 3, column 3 (cube_size_deg)"));
    EXPECT_EQ(ViewingProblem(MeasuredSession(5.0)), std::nullopt);
    // A session with no degrees in degrees anywhere needs no viewing geometry.
    EXPECT_EQ(ViewingProblem(SessionSettings{}), std::nullopt);
}

TEST(CubeSize, ThePhotodiodeKeepsClearOfTheLargestCubeTheSessionDraws)
{
    // With no sizes at all, the reach is the fixed default.
    EXPECT_EQ(LargestCubeReach(SessionSettings{}), CubeReach);
    const SessionSettings study = WithProtocol(MeasuredSession(2.0), StudyWithSizes({std::nullopt, 8.0}));
    // Of the option's 2 degrees and the row's 8, the 8 degree cube reaches furthest.
    EXPECT_EQ(LargestCubeReach(study), CubeReachFor(CubeSizingFor(8.0, study).SidePx / 2.0, false));
}

// The experiment draws the cube at the session's size: at angles 0 its
// front face spans the side in whole pixels about the stage's centre.
TEST(CubeSize, TheExperimentDrawsAndDescribesTheCubeAtItsSize)
{
    RecordingCanvas canvas{1920, 1080};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    const SessionSettings session = MeasuredSession(5.0);
    Experiment experiment{canvas, clock, dialogs, controls, session};
    experiment.InitNecker();
    experiment.RunFrameWork(clock.now); // the panel
    experiment.RunFrameWork(clock.now); // the preview draws the cube
    // Starts the range inverted so that the first black line's x sets both ends; the front face at
    // angles 0 gives the widest x span.
    int left = 1920, right = 0;
    for (const RecordingCanvas::Op& op : canvas.opsOfKind(RecordingCanvas::Kind::LineTo)) {
        if (op.pen == Black) {
            left = std::min(left, op.a);
            right = std::max(right, op.a);
        }
    }
    const double side = CubeSizingFor(5.0, session).SidePx;
    // The side is drawn in whole pixels, so it may differ from the exact value by up to one.
    EXPECT_NEAR(right - left, side, 1.0);

    RunStart start;
    start.Cube = CubeSizingFor(5.0, session);
    // Only the run's cube sizing matters here; the other parts of the ended run and the extra
    // argument are left empty.
    const RunSidecar sidecar = DescribeRun(EndedRun{start, 0, std::nullopt, {}, {}}, {}, session);
    EXPECT_EQ(sidecar.CubeSizeDeg, 5.0);
    EXPECT_EQ(sidecar.CubeSidePx, side);
    EXPECT_NEAR(sidecar.PixelsPerDegree.value_or(0), 36.04, 0.01); // 0.995 cm at 36.2 px/cm
    EXPECT_EQ(sidecar.ScreenName, "DP-1");
    EXPECT_EQ(sidecar.ScreenWidthPx, 1920);
    EXPECT_EQ(sidecar.ScreenHeightMm, 300.0);
    EXPECT_EQ(sidecar.ScreenWidthCm, 53.0);
    EXPECT_EQ(sidecar.ViewingDistanceCm, 57.0);
    EXPECT_EQ(sidecar.Antialias, false);
}

} // namespace
