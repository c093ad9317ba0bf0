#include "experiment/FramePacer.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

struct PeriodCase {
    int32_t frameRate;
    int64_t period; // nanoseconds
};

class FramePeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(FramePeriod, IsTenTimesTheFrequencyDivTheRate)
{
    ExperimentState state;
    state.TickFrequency = 1'000'000'000;
    state.FrameRate = GetParam().frameRate;
    EXPECT_EQ(FramePacer(state).Period(), GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(Rates, FramePeriod,
                         ::testing::Values(PeriodCase{450, 22'222'222}, PeriodCase{150, 66'666'666},
                                           PeriodCase{600, 16'666'666}, PeriodCase{457, 21'881'838}));

TEST(FramePacer, AFrameBeginsOnlyOnceMoreThanOnePeriodHasPassed)
{
    ExperimentState state;
    state.TickFrequency = 1'000'000'000;
    state.FrameRate = 450;
    state.LastTick = 1'000;
    const FramePacer pacer(state);
    EXPECT_FALSE(pacer.PeriodElapsed(1'000 + 22'222'222));
    EXPECT_TRUE(pacer.PeriodElapsed(1'000 + 22'222'223));
    EXPECT_EQ(pacer.EarliestStart(), 1'000 + 22'222'223);
}

TEST(FramePacer, DoesNotCatchUpOnALateFrame)
{
    ExperimentState state;
    state.TickFrequency = 1'000'000'000;
    state.FrameRate = 600;
    FramePacer pacer(state);
    FakeClock clock;
    // The frame began 5 ms late: the next one is a full period after it.
    clock.now = 16'666'667 + 5'000'000;
    pacer.StartFrame(clock.now);
    EXPECT_EQ(pacer.EarliestStart(), clock.now + 16'666'667);
}

TEST(FramePacer, FollowsTheCurrentFrameRate)
{
    ExperimentState state;
    state.TickFrequency = 1'000'000'000;
    state.FrameRate = 150;
    const FramePacer pacer(state);
    EXPECT_FALSE(pacer.PeriodElapsed(20'000'000));
    state.FrameRate = 600; // the slider moved during the wait
    EXPECT_TRUE(pacer.PeriodElapsed(20'000'000));
}

TEST(FramePacer, SurvivesANonsenseRate)
{
    ExperimentState state;
    state.TickFrequency = 1'000'000'000;
    state.FrameRate = 0;
    EXPECT_EQ(FramePacer(state).Period(), 10'000'000'000);
}

TEST(WakeMargin, RisesAfterALateWakeWithinItsCap)
{
    WakeMargin margin;
    const int64_t before = margin.Current();
    margin.AfterWake(1'000'100'000, 1'000'000'000); // 100 µs late
    EXPECT_GT(margin.Current(), before);
    for (int i = 0; i < 50; ++i)
        margin.AfterWake(2'000'000'000 + 10'000'000, 2'000'000'000);
    EXPECT_EQ(margin.Current(), WakeMargin::CapNs);
}

TEST(WakeMargin, SinksSlowlyWhileWakesAreInTimeButNotBelowItsFloor)
{
    WakeMargin margin;
    margin.AfterWake(1'000'500'000, 1'000'000'000);
    const int64_t raised = margin.Current();
    margin.AfterWake(0, 1'000'000'000);
    EXPECT_LT(margin.Current(), raised);
    EXPECT_GT(margin.Current(), raised * 9 / 10) << "one good wake must not undo the rise";
    for (int i = 0; i < 10'000; ++i)
        margin.AfterWake(0, 1'000'000'000);
    EXPECT_EQ(margin.Current(), WakeMargin::FloorNs);
}

} // namespace
