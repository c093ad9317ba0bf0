/*
 * Checks DescribeRun, which builds a run's sidecar from the ended run, the stage's facts and the
 * session settings. It copies the setup and the session's names as they are, and derives several
 * values: the frame rate, refreshes per frame and whether the rate is even, whether the run
 * stopped early, the timing figures, and one frame time per sample. Parameterised suites trace
 * each derived value through a few cases. Runs that lack a refresh rate, timing or enough frame
 * starts get empty fields rather than guessed ones.
 */
#include "experiment/RunDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A run of three samples at 45 fps, timed on a clock of 1000 counts a second.
EndedRun ThreeSampleRun()
{
    EndedRun run;
    run.Start.Started = "2026-12-15T10:15:02+01:00";
    run.Start.Axes.ControlX = true;
    run.Start.Axes.DisturbY = true;
    run.Start.Axes.SetX = 0.5;
    run.Start.Axes.SetY = -0.25;
    run.Start.Slowing = 60.0;
    run.Start.Generator = RunSidecarGenerator{7, {0.1, 0.2, 0.3}, {-0.1, -0.2, -0.3}};
    run.Start.ClientWidth = 800;
    run.Start.ClientHeight = 600;
    // FrameRate is in tenths of a frame per second, so 450 comes out as 45.0 in the sidecar;
    // RunLength 2700 is a minute at that rate.
    run.Start.FrameRate = 450;
    run.Start.RunLength = 2700;
    run.Recorded = 3;
    // Three frames lasting 75 counts in all, the longest 30, one of them late, on a clock of 1000
    // counts a second, with no uneven-display note.
    run.Timing = RunReport{3, 75, 30, 1, 1'000, std::nullopt};
    return run;
}

SessionSettings StudySession()
{
    SessionSettings session;
    session.Participant = "P07";
    session.Session = "2";
    session.ProgramVersion = "9.9";
    session.Pacing = "spin";
    return session;
}

TEST(RunDescription, SaysHowTheRunWasSetUpAndWhereItRan)
{
    const std::vector<int64_t> starts{0, 22, 45};
    EndedRun run = ThreeSampleRun();
    run.FrameStarts = starts;
    // StageFacts carries the outer width 808 and the refresh rate 59.94, as the checks on
    // OuterWidth and RefreshRate show.
    const RunSidecar sidecar = DescribeRun(run, StageFacts{808, 59.94}, StudySession());

    EXPECT_EQ(sidecar.ProgramVersion, "9.9");
    EXPECT_EQ(sidecar.Started, "2026-12-15T10:15:02+01:00");
    EXPECT_EQ(sidecar.Participant, "P07");
    EXPECT_EQ(sidecar.Session, "2");
    EXPECT_EQ(sidecar.Run, std::nullopt) << "the archive numbers the run";
    EXPECT_EQ(sidecar.FrameRate, 45.0);
    EXPECT_EQ(sidecar.RunLength, 2700);
    EXPECT_EQ(sidecar.Samples, 3);
    EXPECT_EQ(sidecar.ControlX, true);
    EXPECT_EQ(sidecar.ControlY, false);
    EXPECT_EQ(sidecar.DisturbX, false);
    EXPECT_EQ(sidecar.DisturbY, true);
    EXPECT_EQ(sidecar.SetX, 0.5);
    EXPECT_EQ(sidecar.SetY, -0.25);
    EXPECT_EQ(sidecar.Slowing, 60.0);
    EXPECT_EQ(sidecar.Generator, (RunSidecarGenerator{7, {0.1, 0.2, 0.3}, {-0.1, -0.2, -0.3}}));
    EXPECT_EQ(sidecar.ClientWidth, 800);
    EXPECT_EQ(sidecar.ClientHeight, 600);
    EXPECT_EQ(sidecar.OuterWidth, 808);
    EXPECT_EQ(sidecar.RefreshRate, 59.94);
    ASSERT_TRUE(sidecar.RefreshesPerFrame.has_value());
    // Refreshes per frame is the refresh rate over the frame rate: 59.94 / 45 is about 1.332, not
    // a whole number.
    EXPECT_NEAR(*sidecar.RefreshesPerFrame, 59.94 / 45.0, 1e-12);
    EXPECT_EQ(sidecar.EvenRate, false) << "45 fps on a 59.94 Hz display";
    EXPECT_EQ(sidecar.Pacing, "spin");
}

TEST(RunDescription, AStageThatDoesNotKnowItsRefreshRateLeavesItUnknown)
{
    // Without a refresh rate, all three values derived from it stay empty.
    const RunSidecar sidecar = DescribeRun(ThreeSampleRun(), StageFacts{808, std::nullopt}, StudySession());
    EXPECT_EQ(sidecar.RefreshRate, std::nullopt);
    EXPECT_EQ(sidecar.RefreshesPerFrame, std::nullopt);
    EXPECT_EQ(sidecar.EvenRate, std::nullopt);
}

TEST(RunDescription, SaysWhereThePhotodiodePatchWasAndHowItChanged)
{
    SessionSettings session = StudySession();
    // A session without a photodiode patch gives no photodiode entry; with one, its corner is
    // written as text and its rule is PatchRule.
    EXPECT_EQ(DescribeRun(ThreeSampleRun(), StageFacts{808, 60.0}, session).Photodiode, std::nullopt);
    session.Photodiode = PhotodiodePatch{PatchCorner::TopRight, 64};
    const std::optional<RunSidecarPhotodiode> patch =
        DescribeRun(ThreeSampleRun(), StageFacts{808, 60.0}, session).Photodiode;
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->Corner, "top-right");
    EXPECT_EQ(patch->Size, 64);
    EXPECT_EQ(patch->Rule, PatchRule);
}

struct LengthCase {
    const char* name;
    int32_t runLength;
    int32_t recorded;
    bool stoppedEarly;
};

// Lets gtest print a case by its name alone instead of its bytes.
void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoppedEarly : public ::testing::TestWithParam<LengthCase> {};

TEST_P(StoppedEarly, WhenItRecordedFewerSamplesThanItWasToRecord)
{
    EndedRun run = ThreeSampleRun();
    run.Start.RunLength = GetParam().runLength;
    run.Recorded = GetParam().recorded;
    // The timing is removed, so stopping early is judged from the sample counts alone.
    run.Timing.reset();
    EXPECT_EQ(DescribeRun(run, {}, {}).StoppedEarly, GetParam().stoppedEarly);
}

// Stopped early exactly when fewer samples were recorded than the run length: 2699 of 2700 counts,
// and 900 of 900 does not.
INSTANTIATE_TEST_SUITE_P(Runs, StoppedEarly,
                         ::testing::Values(LengthCase{"Full", 2700, 2700, false},
                                           LengthCase{"OneShort", 2700, 2699, true},
                                           LengthCase{"StoppedAfterTen", 900, 10, true},
                                           LengthCase{"FullAtFifteenFps", 900, 900, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimingCase {
    const char* name;
    RunReport report;
    RunSidecarTiming expected;
};

void PrintTo(const TimingCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimingFigures : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TimingFigures, AreInSecondsFramesPerSecondAndMilliseconds)
{
    EndedRun run = ThreeSampleRun();
    run.Timing = GetParam().report;
    // Default stage facts and session settings are enough for the timing figures.
    const RunSidecar sidecar = DescribeRun(run, {}, {});
    ASSERT_TRUE(sidecar.Timing);
    EXPECT_EQ(sidecar.Timing->Frames, GetParam().expected.Frames);
    EXPECT_DOUBLE_EQ(sidecar.Timing->DurationS, GetParam().expected.DurationS);
    EXPECT_DOUBLE_EQ(sidecar.Timing->Fps, GetParam().expected.Fps);
    EXPECT_DOUBLE_EQ(sidecar.Timing->LongestFrameMs, GetParam().expected.LongestFrameMs);
    EXPECT_EQ(sidecar.Timing->LateFrames, GetParam().expected.LateFrames);
}

// Microseconds: 60,000,000 counts at 10^6 a second is 60 s, 1800 / 60 is 30 fps, and 40,000 counts
// is 40 ms. Nanoseconds: 90,000,000 counts is 0.09 s and 4 / 0.09 is about 44.4 fps. NoFrames: a
// zero duration gives 0 fps rather than a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Reports, TimingFigures,
    ::testing::Values(
        // A minute at 30 fps counted in microseconds, one frame of 40 ms.
        TimingCase{"Microseconds", {1800, 60'000'000, 40'000, 1, 1'000'000, std::nullopt}, {1800, 60.0, 30.0, 40.0, 1}},
        // Four frames of 22.5 ms counted in nanoseconds.
        TimingCase{
            "Nanoseconds", {4, 90'000'000, 22'500'000, 0, 1'000'000'000, std::nullopt}, {4, 0.09, 4 / 0.09, 22.5, 0}},
        // Stopped before its first frame: no time passed, so no rate either.
        TimingCase{"NoFrames", {0, 0, 0, 0, 1'000, std::nullopt}, {0, 0.0, 0.0, 0.0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartsCase {
    const char* name;
    std::vector<int64_t> starts; // in milliseconds
    int32_t recorded;
    std::optional<std::vector<double>> times;
};

void PrintTo(const StartsCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameTimes : public ::testing::TestWithParam<StartsCase> {};

TEST_P(FrameTimes, AreOnePerSampleInSecondsFromTheFirstFrame)
{
    EndedRun run = ThreeSampleRun();
    run.Recorded = GetParam().recorded;
    run.FrameStarts = GetParam().starts;
    // Each time is a frame's start minus the first start, over the clock's 1000 counts a second:
    // 1500 - 1000 gives 0.5 s.
    EXPECT_EQ(DescribeRun(run, {}, {}).FrameTimesS, GetParam().times);
}

// Only the first Recorded starts are used; when there are fewer starts than samples, the whole
// list is left empty.
INSTANTIATE_TEST_SUITE_P(
    Starts, FrameTimes,
    ::testing::Values(StartsCase{"OnePerSample", {1'000, 1'500, 3'000}, 3, std::vector<double>{0.0, 0.5, 2.0}},
                      // Only the frames that recorded a sample.
                      StartsCase{"MoreFramesThanSamples", {0, 250, 500, 750}, 2, std::vector<double>{0.0, 0.25}},
                      // Frame starts beyond the timing's room are not known:
                      // none rather than some made up.
                      StartsCase{"FewerFramesThanSamples", {0, 250}, 3, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunDescription, ARunWithoutTimingSaysNothingOfItsFrames)
{
    const std::vector<int64_t> starts{0, 22, 45};
    EndedRun run = ThreeSampleRun();
    run.FrameStarts = starts;
    // Frame starts alone are not enough: without timing, both the timing figures and the frame
    // times are left empty.
    run.Timing.reset();
    const RunSidecar sidecar = DescribeRun(run, {}, {});
    EXPECT_EQ(sidecar.Timing, std::nullopt);
    EXPECT_EQ(sidecar.FrameTimesS, std::nullopt);
}

} // namespace
