#include "stimulus/Disturbance.h"
#include "stimulus/DisturbanceClock.h"
#include "stimulus/FrameStep.h"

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

// What a run's disturbance looks like in seconds, pooled over runs: the root
// mean square of the output, of its velocity (rad/s, from frame to frame)
// and of its acceleration (rad/s^2), and the output's correlation with itself
// one second later.
struct Statistics {
    double Sd = 0.0, VelocitySd = 0.0, AccelerationSd = 0.0, CorrelationAfterASecond = 0.0;
};

// 60 s runs, each from a seed of its own with its stages at 0 as a protocol's
// seeded row starts them, both axes.
Statistics Measure(DisturbanceClock clock, int framesPerSecond, const std::vector<uint32_t>& seeds)
{
    const DisturbancePace pace = PaceOf(clock, framesPerSecond * 10, Slowing);
    const double fps = framesPerSecond;
    const std::size_t frames = static_cast<std::size_t>(60 * framesPerSecond);
    const std::size_t lag = static_cast<std::size_t>(framesPerSecond);
    double squares = 0, velocities = 0, accelerations = 0, products = 0;
    double count = 0, velocityCount = 0, accelerationCount = 0, productCount = 0;
    std::vector<double> x(frames), y(frames);
    for (const uint32_t seed : seeds) {
        StimulusState stimulus = Seeded(seed, pace);
        for (std::size_t i = 0; i < frames; ++i) {
            AdvanceDisturbances(stimulus);
            x[i] = stimulus.DistX3;
            y[i] = stimulus.DistY3;
        }
        for (const std::vector<double>* series : {&x, &y}) {
            const std::vector<double>& d = *series;
            for (std::size_t i = 0; i < frames; ++i) {
                squares += d[i] * d[i];
                ++count;
                if (i >= 1) {
                    const double v = (d[i] - d[i - 1]) * fps;
                    velocities += v * v;
                    ++velocityCount;
                }
                if (i >= 2) {
                    const double a = (d[i] - 2 * d[i - 1] + d[i - 2]) * fps * fps;
                    accelerations += a * a;
                    ++accelerationCount;
                }
                if (i >= lag) {
                    products += d[i] * d[i - lag];
                    ++productCount;
                }
            }
        }
    }
    return Statistics{std::sqrt(squares / count), std::sqrt(velocities / velocityCount),
                      std::sqrt(accelerations / accelerationCount), (products / productCount) / (squares / count)};
}

class DisturbanceStatistics : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::mt19937 words(20251225);
        seeds_.resize(300);
        for (uint32_t& seed : seeds_)
            seed = static_cast<uint32_t>(words());
        reference_ = Measure(DisturbanceClock::Frame, 60, seeds_);
    }

    static std::vector<uint32_t> seeds_;
    static Statistics reference_; // at 60 fps, where both clocks are one
};

std::vector<uint32_t> DisturbanceStatistics::seeds_;
Statistics DisturbanceStatistics::reference_;

TEST_F(DisturbanceStatistics, TimeClockKeepsThemInSecondsAtEveryRate)
{
    for (const int fps : {15, 30, 45}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const Statistics at = Measure(DisturbanceClock::Time, fps, seeds_);
        EXPECT_NEAR(at.VelocitySd / reference_.VelocitySd, 1.0, 0.03);
        EXPECT_NEAR(at.AccelerationSd / reference_.AccelerationSd, 1.0, 0.03);
        EXPECT_NEAR(at.Sd / reference_.Sd, 1.0, 0.03);
        EXPECT_NEAR(at.CorrelationAfterASecond, reference_.CorrelationAfterASecond, 0.02);
    }
}

TEST_F(DisturbanceStatistics, FrameClockSlowsThemInSecondsWithTheRate)
{
    // The same numbers frame by frame: a velocity in rad/s about in
    // proportion to the frame rate (a little less, as the start from rest
    // takes up more of a run's frames at a lower rate), and a second's
    // correlation that of 60 / fps seconds.
    for (const int fps : {15, 30, 45}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const Statistics at = Measure(DisturbanceClock::Frame, fps, seeds_);
        EXPECT_NEAR(at.VelocitySd / reference_.VelocitySd, fps / 60.0, 0.1 * fps / 60.0);
        EXPECT_GT(at.CorrelationAfterASecond, reference_.CorrelationAfterASecond + 0.05);
    }
}

} // namespace
