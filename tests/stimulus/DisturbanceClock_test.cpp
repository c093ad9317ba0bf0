#include "stimulus/Disturbance.h"
#include "stimulus/DisturbanceClock.h"
#include "stimulus/FrameStep.h"

#include "support/DisturbanceStatistics.h"
#include "support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double Slowing = 60.0;

// The stimulus a seeded run starts from, its stages moving at `pace`.
StimulusState Seeded(uint32_t seed, const DisturbancePace& pace)
{
    StimulusState stimulus;
    stimulus.NoiseSeed = seed;
    UsePace(stimulus, pace);
    return stimulus;
}

// --- names ---------------------------------------------------------------------

struct NameCase {
    const char* name;
    std::optional<DisturbanceClock> clock;
};

class DisturbanceClockName : public testing::TestWithParam<NameCase> {};

TEST_P(DisturbanceClockName, IsReadAsWrittenOrRefused)
{
    EXPECT_EQ(DisturbanceClockNamed(GetParam().name), GetParam().clock);
    if (GetParam().clock) {
        EXPECT_EQ(::DisturbanceClockName(*GetParam().clock), GetParam().name);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, DisturbanceClockName,
                         testing::Values(NameCase{"frame", DisturbanceClock::Frame},
                                         NameCase{"time", DisturbanceClock::Time}, NameCase{"Time", std::nullopt},
                                         NameCase{"frames", std::nullopt}, NameCase{"", std::nullopt},
                                         NameCase{"seconds", std::nullopt}));

// --- the two definitions, frame by frame ---------------------------------------

TEST(DisturbanceClock, FrameClockIsThePerFrameDefinitionAtEveryRate)
{
    for (const int32_t rate : {150, 299, 450, 600})
        EXPECT_EQ(PaceOf(DisturbanceClock::Frame, rate, Slowing), (DisturbancePace{Slowing, 1.0})) << rate;
}

TEST(DisturbanceClock, TimeClockAtSixtyFramesASecondGivesTheFrameClocksNumbers)
{
    StimulusState byFrame = Seeded(1001, PaceOf(DisturbanceClock::Frame, 600, Slowing));
    StimulusState byTime = Seeded(1001, PaceOf(DisturbanceClock::Time, 600, Slowing));
    for (int frame = 0; frame < 3600; ++frame) {
        AdvanceDisturbances(byFrame);
        AdvanceDisturbances(byTime);
        ASSERT_EQ(byTime.DistX1, byFrame.DistX1) << frame;
        ASSERT_EQ(byTime.DistX2, byFrame.DistX2) << frame;
        ASSERT_EQ(byTime.DistX3, byFrame.DistX3) << frame;
        ASSERT_EQ(byTime.DistY3, byFrame.DistY3) << frame;
    }
}

TEST(DisturbanceClock, TimeClockStageForgetsAsMuchInASecondAtEveryRate)
{
    // Left to itself with no input, a stage at 1 keeps (59/60)^60 of it after
    // one second at 60 fps; so it must at any rate.
    const double kept = std::pow(1.0 - 1.0 / Slowing, 60.0);
    for (const int framesPerSecond : {15, 24, 30, 45, 60}) {
        const DisturbancePace pace = PaceOf(DisturbanceClock::Time, framesPerSecond * 10, Slowing);
        double stage = 1.0, unused2 = 0.0, unused3 = 0.0;
        for (int frame = 0; frame < framesPerSecond; ++frame)
            AdvanceDisturbance(stage, unused2, unused3, 0.0, pace.Slowing);
        EXPECT_NEAR(stage, kept, 1e-12) << framesPerSecond << " fps";
    }
}

TEST(DisturbanceClock, FrameStepRecordsWhatItsGeneratorStateReplays)
{
    // A run's disturbance columns follow from the generator's state before
    // its first frame, the clock and the frame rate alone.
    const DisturbancePace pace = PaceOf(DisturbanceClock::Time, 300, Slowing);
    StimulusState shown = Seeded(77, pace);
    shown.DistX1 = 0.25;
    shown.DistY2 = -1.5;
    StimulusState replayed = shown;
    AxisSettings axes;
    axes.DisturbX = axes.DisturbY = true;
    RecordingCanvas canvas(800, 600);
    for (int frame = 0; frame < 900; ++frame) {
        const TSample sample = FrameStep(shown, axes, true, canvas);
        AdvanceDisturbances(replayed);
        ASSERT_EQ(sample.DistX, replayed.DistX3) << frame;
        ASSERT_EQ(sample.DistY, replayed.DistY3) << frame;
    }
}

// --- the statistics in seconds, over many seeds ----------------------------------

class DisturbanceStatisticsInSeconds : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::mt19937 words(20251225);
        seeds_.resize(300);
        for (uint32_t& seed : seeds_)
            seed = static_cast<uint32_t>(words());
        reference_ = MeasureDisturbance(DisturbanceClock::Frame, 60, seeds_);
    }

    static std::vector<uint32_t> seeds_;
    static DisturbanceStatistics reference_; // at 60 fps, where both clocks are one
};

std::vector<uint32_t> DisturbanceStatisticsInSeconds::seeds_;
DisturbanceStatistics DisturbanceStatisticsInSeconds::reference_;

TEST_F(DisturbanceStatisticsInSeconds, TimeClockKeepsThemInSecondsAtEveryRate)
{
    for (const int fps : {15, 30, 45}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const DisturbanceStatistics at = MeasureDisturbance(DisturbanceClock::Time, fps, seeds_);
        EXPECT_NEAR(at.VelocitySd / reference_.VelocitySd, 1.0, 0.03);
        EXPECT_NEAR(at.AccelerationSd / reference_.AccelerationSd, 1.0, 0.03);
        EXPECT_NEAR(at.Sd / reference_.Sd, 1.0, 0.03);
        EXPECT_NEAR(at.CorrelationAfterASecond, reference_.CorrelationAfterASecond, 0.02);
    }
}

TEST_F(DisturbanceStatisticsInSeconds, FrameClockSlowsThemInSecondsWithTheRate)
{
    // The same numbers frame by frame: a velocity in rad/s about in
    // proportion to the frame rate (a little less, as the start from rest
    // takes up more of a run's frames at a lower rate), and a second's
    // correlation that of 60 / fps seconds.
    for (const int fps : {15, 30, 45}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const DisturbanceStatistics at = MeasureDisturbance(DisturbanceClock::Frame, fps, seeds_);
        EXPECT_NEAR(at.VelocitySd / reference_.VelocitySd, fps / 60.0, 0.1 * fps / 60.0);
        EXPECT_GT(at.CorrelationAfterASecond, reference_.CorrelationAfterASecond + 0.05);
    }
}

} // namespace
