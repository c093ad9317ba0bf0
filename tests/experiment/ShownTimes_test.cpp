#include "experiment/ShownTimes.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Counts of a microsecond clock.
constexpr int64_t PerSecond = 1'000'000;

struct LatencyCase {
    std::string name;
    std::vector<int64_t> latenciesUs; // of frames 1/60 s apart, in the order they came
    std::optional<ShownLatency> expected;
};

void PrintTo(const LatencyCase& c, std::ostream* out)
{
    *out << c.name;
}

// Two hundred frames: most 400 µs, the two slowest 900 and 5000 µs, so that
// the 99th percentile (the 198th of 200) is still 400 µs and the maximum is not.
std::vector<int64_t> TwoHundredWithTwoSlow()
{
    std::vector<int64_t> latencies(200, 400);
    latencies[17] = 5000;
    latencies[150] = 900;
    return latencies;
}

// A hundred frames from 1 to 100 µs, shuffled: the 99th is the 99th smallest.
std::vector<int64_t> OneToHundredOutOfOrder()
{
    std::vector<int64_t> latencies;
    for (int64_t i = 0; i < 100; ++i)
        latencies.push_back((i * 37) % 100 + 1);
    return latencies;
}

class LatencySummary : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(LatencySummary, IsTheMedianThe99thPercentileAndTheLongest)
{
    std::vector<int64_t> starts;
    std::vector<int64_t> shown;
    for (std::size_t i = 0; i < GetParam().latenciesUs.size(); ++i) {
        starts.push_back(static_cast<int64_t>(i) * PerSecond / 60);
        shown.push_back(starts.back() + GetParam().latenciesUs[i]);
    }
    EXPECT_EQ(SummariseShownLatency(starts, shown, PerSecond), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LatencySummary,
    ::testing::Values(
        LatencyCase{"an empty run", {}, std::nullopt},
        LatencyCase{"a single frame", {1250}, ShownLatency{1.25, 1.25, 1.25}},
        LatencyCase{"an odd count takes the middle", {300, 100, 2000}, ShownLatency{0.3, 2.0, 2.0}},
        LatencyCase{
            "an even count takes the mean of the middle two", {100, 400, 200, 300}, ShownLatency{0.25, 0.4, 0.4}},
        LatencyCase{"two slow frames of two hundred", TwoHundredWithTwoSlow(), ShownLatency{0.4, 0.4, 5.0}},
        LatencyCase{"a hundred frames out of order", OneToHundredOutOfOrder(), ShownLatency{0.0505, 0.099, 0.1}}),
    [](const ::testing::TestParamInfo<LatencyCase>& info) { return WordsName(info.param.name); });

TEST(LatencySummary, CoversOnlyTheFramesThatHaveBothTimes)
{
    const std::vector<int64_t> starts = {0, 16'667, 33'333};
    const std::vector<int64_t> shown = {700, 17'067};
    EXPECT_EQ(SummariseShownLatency(starts, shown, PerSecond), (ShownLatency{0.55, 0.7, 0.7}));
}

// The window tells a frame shown once, after its picture; a frame told again,
// or one told out of turn, must not shift the times onto other frames.
TEST(ShownTimes, KeepEachFrameOnceAndInTurn)
{
    ShownTimes shown(4);
    shown.Begin();
    shown.Shown(0, 10);
    shown.Shown(0, 11); // told twice
    shown.Shown(2, 30); // out of turn
    shown.Shown(1, 20);
    shown.Shown(2, 31);
    shown.Shown(3, 40);
    shown.Shown(4, 50); // beyond the room taken
    EXPECT_EQ(std::vector<int64_t>(shown.Times().begin(), shown.Times().end()), (std::vector<int64_t>{10, 20, 31, 40}));
    shown.Begin();
    EXPECT_TRUE(shown.Times().empty());
}

} // namespace
