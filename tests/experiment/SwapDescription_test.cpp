#include "experiment/RunSwaps.h"
#include "experiment/SwapDescription.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int64_t Ms = 1'000'000;

struct CounterCase {
    const char* name;
    // The driver's counter at each of the run's four frame swaps (nothing
    // for a swap the times placed).
    std::vector<std::optional<int64_t>> counters;
    std::optional<std::vector<int32_t>> refreshes;
    std::string source;
};

void PrintTo(const CounterCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwapCounters : public ::testing::TestWithParam<CounterCase> {};

// The run's swaps as the display's loop tells them, then its description.
TEST_P(SwapCounters, AreKeptBesideTheSwapTimesOnlyWhereTheyCountedEveryOne)
{
    const CounterCase& c = GetParam();
    const std::vector<int64_t> starts = {0, 33 * Ms, 67 * Ms, 100 * Ms};
    RunSwaps swaps(8);
    swaps.Begin();
    for (std::size_t i = 0; i < starts.size(); ++i)
        swaps.FrameShown(starts[i] + 17 * Ms, i == 2 ? 1 : 0, i + 1, c.counters[i]);
    swaps.End();

    RunSidecar sidecar;
    DescribeSwaps(swaps.Times(), swaps.Counters(), swaps.MissedRefreshes(), starts, 4, 1'000 * Ms, sidecar);
    ASSERT_TRUE(sidecar.SwapTimesS);
    EXPECT_EQ(sidecar.SwapTimesS->size(), 4u);
    EXPECT_EQ(sidecar.MissedRefreshes, 1);
    EXPECT_EQ(sidecar.SwapRefreshes, c.refreshes);
    EXPECT_EQ(sidecar.MissedRefreshesSource, c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SwapCounters,
    ::testing::Values(CounterCase{"counted throughout",
                                  {5'000, 5'002, 5'005, 5'007},
                                  std::vector<int32_t>{0, 2, 5, 7},
                                  "refresh-counter"},
                      CounterCase{"no counter offered", {{}, {}, {}, {}}, std::nullopt, "swap-times"},
                      // The pacing stopped trusting it at the third frame.
                      CounterCase{"counted up to a frame", {5'000, 5'002, {}, {}}, std::nullopt, "swap-times"},
                      // What the sidecar could not hold as rising whole numbers from 0.
                      CounterCase{"standing still", {5'000, 5'002, 5'002, 5'004}, std::nullopt, "swap-times"},
                      CounterCase{"beyond a whole number", {0, 1, 2, int64_t{1} << 40}, std::nullopt, "swap-times"}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return WordsName(info.param.name); });

// A run ended before its last frame's swap: the counts number the times.
TEST(SwapCounters, NumberTheSwapTimesOfARunEndedAtOnce)
{
    const std::vector<int64_t> starts = {0, 33 * Ms, 67 * Ms};
    RunSwaps swaps(8);
    swaps.Begin();
    swaps.FrameShown(17 * Ms, 0, 1, 900);
    swaps.FrameShown(50 * Ms, 0, 2, 902);
    swaps.End();
    swaps.FrameShown(84 * Ms, 0, 3, 904); // after the run ended
    RunSidecar sidecar;
    DescribeSwaps(swaps.Times(), swaps.Counters(), swaps.MissedRefreshes(), starts, 3, 1'000 * Ms, sidecar);
    EXPECT_EQ(sidecar.SwapTimesS, (std::vector<double>{0.017, 0.050}));
    EXPECT_EQ(sidecar.SwapRefreshes, (std::vector<int32_t>{0, 2}));
}

} // namespace
