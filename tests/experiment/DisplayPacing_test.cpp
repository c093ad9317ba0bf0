#include "experiment/DisplayPacing.h"
#include "experiment/EvenRate.h"
#include "protocol/Protocol.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <tuple>
#include <vector>

namespace {

constexpr int64_t Second = 1'000'000'000;

// A display whose refreshes come every `period` ns from an arbitrary phase.
// A swap asked for after the refresh `after` completes on the next one, unless
// a miss is injected for it: then that many refreshes later. The completion
// time is reported with a jitter that stays within 1/5 of a period, as a
// scheduler reports it late or early.
class SimulatedDisplay {
public:
    SimulatedDisplay(double hz, std::map<int, int64_t> misses, bool withCounter = false)
        : period_(RefreshPeriod(hz, Second)), misses_(std::move(misses)), withCounter_(withCounter)
    {
    }

    int64_t Period() const { return period_; }

    // Runs `swaps` swaps through the pacing; returns the refresh each new
    // frame landed on.
    std::vector<int64_t> Run(DisplayPacing& pacing, int swaps)
    {
        std::vector<int64_t> landed;
        int64_t refresh = 0;
        for (int i = 0; i < swaps; ++i) {
            refresh += 1 + (misses_.contains(i) ? misses_.at(i) : 0);
            const int64_t jitter = ((i * 7919) % 5 - 2) * (period_ / 10);
            const int64_t time = Phase + refresh * period_ + jitter;
            const DisplayPacing::Swap swap =
                withCounter_ ? pacing.Swapped(time, CounterBase + refresh) : pacing.Swapped(time);
            if (swap.NewFrame)
                landed.push_back(swap.Refresh);
        }
        return landed;
    }

private:
    static constexpr int64_t Phase = 123'456'789;
    static constexpr int64_t CounterBase = 987'654;
    int64_t period_;
    std::map<int, int64_t> misses_;
    bool withCounter_;
};

struct EvenCase {
    double hz;
    int32_t frameRate;
    int32_t refreshesPerFrame;
};

void PrintTo(const EvenCase& c, std::ostream* os)
{
    *os << c.frameRate << " tenths at " << c.hz << " Hz";
}

class EvenPacing : public ::testing::TestWithParam<EvenCase> {};

TEST_P(EvenPacing, EveryFrameLandsItsRefreshesAfterTheLastWithNoneMissed)
{
    const EvenCase c = GetParam();
    const RateOnDisplay rate = RateOn(c.frameRate, c.hz);
    ASSERT_TRUE(rate.Even);
    SimulatedDisplay display(c.hz, {});
    DisplayPacing pacing(static_cast<int32_t>(std::lround(rate.RefreshesPerFrame)), display.Period());
    const std::vector<int64_t> landed = display.Run(pacing, 10 * c.refreshesPerFrame);
    ASSERT_EQ(landed.size(), 10u);
    for (std::size_t k = 0; k < landed.size(); ++k)
        EXPECT_EQ(landed[k], static_cast<int64_t>(k) * c.refreshesPerFrame) << "frame " << k;
    EXPECT_EQ(pacing.MissedRefreshes(), 0);
}

INSTANTIATE_TEST_SUITE_P(SixtyAndOneFortyFourHertz, EvenPacing,
                         ::testing::Values(EvenCase{60, 600, 1}, EvenCase{60, 300, 2}, EvenCase{60, 200, 3},
                                           EvenCase{60, 150, 4}, EvenCase{144, 480, 3}, EvenCase{144, 360, 4},
                                           EvenCase{144, 240, 6}, EvenCase{59.94, 300, 2}),
                         [](const ::testing::TestParamInfo<EvenCase>& info) {
                             return "Hz" + NumberName(static_cast<int>(info.param.hz * 100)) + "Tenths"
                                 + NumberName(info.param.frameRate);
                         });

struct MissCase {
    const char* name;
    double hz;
    int32_t refreshesPerFrame;
    std::map<int, int64_t> misses; // swap index: refreshes it slipped by
    bool withCounter;
    std::vector<int64_t> landed;
    int64_t missed;
};

void PrintTo(const MissCase& c, std::ostream* os)
{
    *os << c.name;
}

class InjectedMisses : public ::testing::TestWithParam<MissCase> {};

TEST_P(InjectedMisses, DelayTheFramesAfterThemAndAreCounted)
{
    const MissCase& c = GetParam();
    SimulatedDisplay display(c.hz, c.misses, c.withCounter);
    DisplayPacing pacing(c.refreshesPerFrame, display.Period());
    std::vector<int64_t> landed = display.Run(pacing, 200);
    landed.resize(c.landed.size());
    EXPECT_EQ(landed, c.landed);
    EXPECT_EQ(pacing.MissedRefreshes(), c.missed);
}

INSTANTIATE_TEST_SUITE_P(
    SixtyAndOneFortyFourHertz, InjectedMisses,
    ::testing::Values(
        // The repeat swap of frame 1 slips one refresh: frame 2 comes one late
        // and the frames after it keep their two refreshes from there.
        MissCase{"a repeat swap at 30 fps on 60 Hz", 60, 2, {{3, 1}}, false, {0, 2, 5, 7, 9}, 1},
        // The swap that brings frame 1 slips three: it lands on refresh 4.
        MissCase{"a new frame's swap at 60 fps on 60 Hz", 60, 1, {{1, 3}}, false, {0, 4, 5, 6}, 3},
        MissCase{"a repeat swap at 48 fps on 144 Hz", 144, 3, {{2, 2}}, false, {0, 5, 8, 11}, 2},
        // A repeat swap slipping onto a refresh its frame had anyway costs
        // nothing; one slipping past its frame's last refresh does.
        MissCase{"one slip absorbed, one not, at 24 fps on 144 Hz", 144, 6, {{4, 1}, {9, 2}}, false, {0, 6, 13, 19}, 1},
        MissCase{"a miss counted by the driver's counter", 144, 3, {{2, 2}}, true, {0, 5, 8, 11}, 2}),
    [](const ::testing::TestParamInfo<MissCase>& info) { return WordsName(info.param.name); });

TEST(DisplayPacing, TrustsTheDriversCounterOverTheTime)
{
    // Times reported a whole refresh late now and then would move frames;
    // the counter says where they really landed.
    DisplayPacing pacing(2, RefreshPeriod(60, Second));
    const int64_t period = RefreshPeriod(60, Second);
    std::vector<int64_t> landed;
    for (int64_t refresh = 0; refresh < 8; ++refresh) {
        const int64_t late = refresh % 3 == 1 ? period : 0;
        const auto swap = pacing.Swapped(refresh * period + late, 500 + refresh);
        if (swap.NewFrame)
            landed.push_back(swap.Refresh);
    }
    EXPECT_EQ(landed, (std::vector<int64_t>{0, 2, 4, 6}));
    EXPECT_EQ(pacing.MissedRefreshes(), 0);
}

struct CounterCase {
    const char* name;
    // Per swap: the refresh its time says (reported a little late), and the
    // driver's counter then.
    std::vector<std::pair<int64_t, std::optional<int64_t>>> swaps;
    std::vector<int64_t> landed;
    int64_t missed;
    bool counted; // by the counter to the end
};

void PrintTo(const CounterCase& c, std::ostream* os)
{
    *os << c.name;
}

class DriversCounter : public ::testing::TestWithParam<CounterCase> {};

// 30 fps on 60 Hz: two refreshes a frame.
TEST_P(DriversCounter, PlacesTheSwapsWhileItRisesAndTheTimesDoAfter)
{
    const CounterCase& c = GetParam();
    const int64_t period = RefreshPeriod(60, Second);
    DisplayPacing pacing(2, period);
    std::vector<int64_t> landed;
    for (const auto& [refresh, counter] : c.swaps) {
        const DisplayPacing::Swap swap = pacing.Swapped(refresh * period + period / 10, counter);
        EXPECT_EQ(swap.Counted, pacing.Counted());
        if (swap.NewFrame)
            landed.push_back(swap.Refresh);
    }
    EXPECT_EQ(landed, c.landed);
    EXPECT_EQ(pacing.MissedRefreshes(), c.missed);
    EXPECT_EQ(pacing.Counted(), c.counted);
}

INSTANTIATE_TEST_SUITE_P(
    SixtyHertz, DriversCounter,
    ::testing::Values(
        // The times say one refresh a swap; the counter says the fourth swap
        // came a refresh late, so the third frame did.
        CounterCase{
            "a gap the times hide", {{0, 100}, {1, 101}, {2, 102}, {3, 104}, {4, 105}, {5, 106}}, {0, 2, 5}, 1, true},
        CounterCase{"no counter", {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}}, {0, 2, 4}, 0, false},
        // From the swap where it fails, the times place the swaps, even once
        // it rises again.
        CounterCase{"a counter standing still",
                    {{0, 100}, {1, 101}, {2, 101}, {3, 110}, {4, 111}, {5, 112}},
                    {0, 2, 4},
                    0,
                    false},
        CounterCase{
            "a counter wrapped or reset", {{0, 100}, {1, 101}, {2, 5}, {3, 6}, {4, 7}, {5, 8}}, {0, 2, 4}, 0, false},
        CounterCase{
            "a swap without one", {{0, 100}, {1, 101}, {2, {}}, {3, 104}, {4, 105}, {5, 106}}, {0, 2, 4}, 0, false}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return WordsName(info.param.name); });

struct RateCase {
    double hz;
    int32_t frameRate;
    double refreshesPerFrame;
    bool even;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.frameRate << " tenths at " << c.hz << " Hz";
}

class RateOnADisplay : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateOnADisplay, IsEvenWhenItsRefreshesPerFrameAreWhole)
{
    const RateCase c = GetParam();
    const RateOnDisplay rate = RateOn(c.frameRate, c.hz);
    EXPECT_NEAR(rate.RefreshesPerFrame, c.refreshesPerFrame, 0.001);
    EXPECT_EQ(rate.Even, c.even);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, RateOnADisplay,
    ::testing::Values(RateCase{60, 300, 2.0, true}, RateCase{60, 450, 1.3333, false}, RateCase{60, 600, 1.0, true},
                      RateCase{60, 150, 4.0, true}, RateCase{59.94, 300, 1.998, true},
                      // 0.1 % off four refreshes: still even; 0.2 % off three: not.
                      RateCase{59.94, 150, 3.996, true}, RateCase{50, 167, 2.994, false}, RateCase{144, 480, 3.0, true},
                      RateCase{144, 450, 3.2, false}, RateCase{144, 206, 6.9903, false}, RateCase{144, 288, 5.0, true},
                      // Faster than the display: fewer than one refresh a frame.
                      RateCase{50, 600, 0.8333, false}),
    [](const ::testing::TestParamInfo<RateCase>& info) {
        return "Hz" + NumberName(static_cast<int>(info.param.hz * 100)) + "Tenths" + NumberName(info.param.frameRate);
    });

struct NearestCase {
    double hz;
    int32_t frameRate;
    std::optional<int32_t> below;
    std::optional<int32_t> above;
};

TEST(NearestEvenRates, AreTheClosestEvenRatesWithinTheRunsRange)
{
    const std::vector<NearestCase>
        cases{
            {60, 450, 300, 600},          {144, 450, 360, 480},         {144, 250, 240, 288},
            {50, 450, 250, 500},          {60, 150, std::nullopt, 200}, {60, 600, 300, std::nullopt},
            {30, 450, 300, std::nullopt}, // faster than a 30 Hz display is never even
        };
    for (const NearestCase& c : cases) {
        const NearestEvenRates nearest = NearestEvenRatesTo(c.frameRate, c.hz);
        EXPECT_EQ(nearest.Below, c.below) << c.frameRate << " at " << c.hz;
        EXPECT_EQ(nearest.Above, c.above) << c.frameRate << " at " << c.hz;
    }
}

TEST(UnevenRate, IsExplainedWithTheNearestEvenRates)
{
    EXPECT_EQ(UnevenRateMark(60, ","), "uneven on this 60 Hz display");
    EXPECT_EQ(UnevenRateMark(59.94, ","), "uneven on this 59,94 Hz display");
    EXPECT_EQ(UnevenRateExplanation(450, 60),
              "45.0 fps is uneven on this 60 Hz display (1.33 refreshes per frame); the nearest even rates are "
              "30.0 and 60.0 fps");
}

struct ProbeCase {
    const char* name;
    std::vector<int64_t> intervals; // ns between swaps
    bool paced;
};

TEST(SwapsArePaced, OnlyWhenTheMedianSwapWaitsNearlyARefresh)
{
    const int64_t period = RefreshPeriod(60, Second);
    auto repeated = [](std::vector<int64_t> pattern, int count) {
        std::vector<int64_t> out;
        while (static_cast<int>(out.size()) < count)
            out.insert(out.end(), pattern.begin(), pattern.end());
        out.resize(static_cast<std::size_t>(count));
        return out;
    };
    const std::vector<ProbeCase> cases{
        {"a display's refreshes", repeated({period}, PacingProbeSwaps), true},
        {"at 91 % of the period", repeated({period * 91 / 100}, PacingProbeSwaps), true},
        {"at once, as under Xvfb", repeated({100'000}, PacingProbeSwaps), false},
        {"twice as fast as the refresh", repeated({period / 2}, PacingProbeSwaps), false},
        {"one late swap and its quick successor", repeated({period, period, 3 * period, 1'000'000}, PacingProbeSwaps),
         true},
        {"one swap alone", {}, false},
    };
    for (const ProbeCase& c : cases) {
        std::vector<int64_t> times{5'000};
        for (const int64_t interval : c.intervals)
            times.push_back(times.back() + interval);
        EXPECT_EQ(SwapsArePaced(times, period), c.paced) << c.name;
    }
}

} // namespace

namespace {

TEST(UnevenProtocolRows, AreEachNamedWithWhyAndTheEvenRowsLeftOut)
{
    Protocol protocol;
    for (const auto& [row, condition, rate] : {std::tuple{1, "even", 300}, std::tuple{2, "uneven", 450}}) {
        ProtocolRow r;
        r.Row = row;
        r.Plan.Condition = condition;
        r.Plan.FrameRate = rate;
        protocol.Rows.push_back(r);
    }
    EXPECT_EQ(UnevenProtocolRowsText(protocol, 60),
              "Protocol row 2 (uneven): 45.0 fps is uneven on this 60 Hz display (1.33 refreshes per frame); the "
              "nearest even rates are 30.0 and 60.0 fps; it is run as written.\n");
    EXPECT_EQ(UnevenProtocolRowsText(protocol, 90), "") << "30 and 45 fps are even at 90 Hz";
}

} // namespace
