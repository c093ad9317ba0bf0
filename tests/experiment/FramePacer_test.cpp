/*
 * Checks FramePeriod, FramePacer and WakeMargin with a tick frequency of 10⁹, so periods read
 * directly in nanoseconds. FramePeriod gives ticks per frame from a rate in tenths of a frame per
 * second. FramePacer measures from its last StartFrame and follows changes to FrameRate in the
 * shared ExperimentState without a new StartFrame. WakeMargin rises after a late wake, sinks
 * slowly while wakes are on time, and stays between FloorNs and CapNs.
 */
#include "experiment/FramePacer.h"
#include "support/CaseNames.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

struct PeriodCase {
    int32_t frameRate;
    int64_t period; // nanoseconds
};

void PrintTo(const PeriodCase& c, std::ostream* os)
{
    *os << "rate " << c.frameRate;
}

class FramePeriodAtRate : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(FramePeriodAtRate, IsTenTimesTheFrequencyDivTheRate)
{
    // Period = 10 × frequency / rate, truncated: 10·10⁹/450 = 22,222,222.2 → 22,222,222, and 457
    // gives 21,881,838.
    EXPECT_EQ(FramePeriod(GetParam().frameRate, 1'000'000'000), GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(Rates, FramePeriodAtRate,
                         ::testing::Values(PeriodCase{450, 22'222'222}, PeriodCase{150, 66'666'666},
                                           PeriodCase{600, 16'666'666}, PeriodCase{457, 21'881'838}),
                         [](const ::testing::TestParamInfo<PeriodCase>& info) {
                             return "Tenths" + NumberName(info.param.frameRate);
                         });

TEST(FramePacer, AFrameBeginsOnlyOnceMoreThanOnePeriodHasPassed)
{
    ExperimentState state;
    state.TickFrequency = 1'000'000'000;
    state.FrameRate = 450;
    FramePacer pacer(state);
    pacer.StartFrame(1'000);
    // Exactly one period after the start is not enough; it must be passed by at least one tick.
    EXPECT_FALSE(pacer.PeriodElapsed(1'000 + 22'222'222));
    EXPECT_TRUE(pacer.PeriodElapsed(1'000 + 22'222'223));
    // The earliest start is start + period + 1, the first tick that counts as elapsed.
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
    // Measured from the late start, so the lost 5 ms is not made up.
    EXPECT_EQ(pacer.EarliestStart(), clock.now + 16'666'667);
}

TEST(FramePacer, FollowsTheCurrentFrameRate)
{
    ExperimentState state;
    state.TickFrequency = 1'000'000'000;
    state.FrameRate = 150;
    const FramePacer pacer(state);
    // At rate 150 the period is 66,666,666 ns, so 20 ms has not passed; at rate 600 it is
    // 16,666,666 and has.
    EXPECT_FALSE(pacer.PeriodElapsed(20'000'000));
    state.FrameRate = 600; // the slider moved during the wait
    EXPECT_TRUE(pacer.PeriodElapsed(20'000'000));
}

TEST(FramePacer, SurvivesANonsenseRate)
{
    ExperimentState state;
    state.TickFrequency = 1'000'000'000;
    state.FrameRate = 0;
    const FramePacer pacer(state);
    // A zero rate gives the same period as a rate of 1: ten seconds at this frequency.
    EXPECT_EQ(pacer.Period(), 10'000'000'000);
    EXPECT_TRUE(pacer.PeriodElapsed(10'000'000'001));
}

// A wake `lateness` after the time the timer was set for (deadline − margin).
void WakeLate(WakeMargin& margin, int64_t lateness)
{
    const int64_t deadline = 5'000'000'000;
    // Wake time = deadline − current margin + lateness; AfterWake compares it with the deadline.
    margin.AfterWake(deadline - margin.Current() + lateness, deadline);
}

class MarginAfterLateness : public ::testing::TestWithParam<int64_t> {};

TEST_P(MarginAfterLateness, WouldCoverTheSameLatenessNextTime)
{
    WakeMargin margin;
    WakeLate(margin, GetParam());
    // The new margin must exceed the lateness just seen, so the same delay would be absorbed next
    // time, and must stay within CapNs.
    EXPECT_GT(margin.Current(), GetParam());
    EXPECT_LE(margin.Current(), WakeMargin::CapNs);
}

// From well inside the initial margin to just under the cap.
INSTANTIATE_TEST_SUITE_P(Lateness, MarginAfterLateness,
                         ::testing::Values(100'000, 400'000, 600'000, 1'300'000, WakeMargin::CapNs - 1),
                         [](const ::testing::TestParamInfo<int64_t>& info) { return NumberName(info.param) + "ns"; });

TEST(WakeMargin, NeverRisesAboveItsCap)
{
    WakeMargin margin;
    WakeLate(margin, WakeMargin::CapNs * 9 / 10);
    // Lateness of 90% of the cap clamps the margin to exactly CapNs.
    EXPECT_EQ(margin.Current(), WakeMargin::CapNs);
}

TEST(WakeMargin, IgnoresAStallLongerThanItsCap)
{
    WakeMargin margin;
    const int64_t before = margin.Current();
    WakeLate(margin, 10'000'000); // the process was not run for 10 ms
    EXPECT_EQ(margin.Current(), before);
}

TEST(WakeMargin, AWakeWellInsideTheMarginDoesNotRaiseIt)
{
    WakeMargin margin;
    const int64_t before = margin.Current();
    WakeLate(margin, before / 4);
    // Even a wake a quarter of the margin late lowers the margin.
    EXPECT_LT(margin.Current(), before);
}

TEST(WakeMargin, SinksSlowlyWhileWakesAreInTimeButNotBelowItsFloor)
{
    WakeMargin margin;
    // A wake 0.5 ms after the deadline raises the margin.
    margin.AfterWake(1'000'500'000, 1'000'000'000);
    const int64_t raised = margin.Current();
    // A wake at time 0 is far ahead of the deadline and counts as on time.
    margin.AfterWake(0, 1'000'000'000);
    EXPECT_LT(margin.Current(), raised);
    EXPECT_GT(margin.Current(), raised * 9 / 10) << "one good wake must not undo the rise";
    for (int i = 0; i < 10'000; ++i)
        margin.AfterWake(0, 1'000'000'000);
    // Ten thousand on-time wakes bring the margin down to FloorNs and no lower.
    EXPECT_EQ(margin.Current(), WakeMargin::FloorNs);
}

} // namespace
