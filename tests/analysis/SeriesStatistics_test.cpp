// The measures of a recording's series: summaries and tracking measures.
#include "analysis/SeriesStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Axis X: a = 1,-1,1,-1; d = 1,1,-1,-1; m = -d. Axis Y: a constant, d = 2,0,2,0,
// m constant.
const std::vector<TSample> Tracking = {
    // AngleX AngleY DistX DistY MouseX MouseY
    {1, 0.5, 1, 2, -1, 3},
    {-1, 0.5, 1, 0, -1, 3},
    {1, 0.5, -1, 2, 1, 3},
    {-1, 0.5, -1, 0, 1, 3},
};

TEST(MeasureAxis, OpposingTheDisturbanceExactly)
{
    const AxisMeasures x = MeasureAxis(Tracking, Axis::X);
    EXPECT_DOUBLE_EQ(x.RmsA, 1.0);
    EXPECT_DOUBLE_EQ(x.RmsD, 1.0);
    EXPECT_DOUBLE_EQ(x.RmsM, 1.0);
    ASSERT_TRUE(x.CorrMD.has_value());
    EXPECT_DOUBLE_EQ(*x.CorrMD, -1.0);
    ASSERT_TRUE(x.Control.has_value());
    EXPECT_DOUBLE_EQ(*x.Control, 1.0 / std::sqrt(2.0));
}

TEST(MeasureAxis, ConstantMouseHasNoCorrelationButAControl)
{
    const AxisMeasures y = MeasureAxis(Tracking, Axis::Y);
    EXPECT_DOUBLE_EQ(y.RmsA, 0.0);
    EXPECT_DOUBLE_EQ(y.RmsD, 1.0);
    EXPECT_DOUBLE_EQ(y.RmsM, 0.0);
    EXPECT_FALSE(y.CorrMD.has_value());
    ASSERT_TRUE(y.Control.has_value());
    EXPECT_DOUBLE_EQ(*y.Control, 0.0);
}

TEST(MeasureAxis, NothingMovingLeavesControlUndefined)
{
    // 0.1 three times does not sum to exactly 0.3: a constant must still count as constant.
    const std::vector<TSample> still(3, TSample{0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
    const AxisMeasures x = MeasureAxis(still, Axis::X);
    EXPECT_EQ(x.RmsD, 0.0);
    EXPECT_FALSE(x.CorrMD.has_value());
    EXPECT_FALSE(x.Control.has_value());
}

TEST(MeasureAxis, CorrelationOfAHandWorkedCase)
{
    // m = 1,2,3 and d = 1,3,2: deviations (-1,0,1) and (-1,1,0), so r = 1 / (sqrt2 sqrt2) = 0.5.
    const std::vector<TSample> samples = {{0, 0, 1, 0, 1, 0}, {0, 0, 3, 0, 2, 0}, {0, 0, 2, 0, 3, 0}};
    const AxisMeasures x = MeasureAxis(samples, Axis::X);
    ASSERT_TRUE(x.CorrMD.has_value());
    EXPECT_DOUBLE_EQ(*x.CorrMD, 0.5);
}

TEST(SummariseSeries, PopulationStandardDeviationMinAndMax)
{
    // AngleX = 1, 2, 3, 6: mean 3, squared deviations 4 + 1 + 0 + 9 = 14, sd = sqrt(14 / 4).
    const std::vector<TSample> samples = {{1}, {2}, {3}, {6}};
    const SeriesSummary s = SummariseSeries(samples, 1);
    EXPECT_DOUBLE_EQ(s.Mean, 3.0);
    EXPECT_DOUBLE_EQ(s.StandardDeviation, std::sqrt(3.5));
    EXPECT_EQ(s.Minimum, 1.0);
    EXPECT_EQ(s.Maximum, 6.0);
}

// A small spread far from zero: one pass over the values must not lose it to
// the offset, whichever value comes first.
struct OffsetSpread {
    const char* name;
    double offset;
};

void PrintTo(const OffsetSpread& c, std::ostream* os)
{
    *os << c.name;
}

class AtAnOffset : public ::testing::TestWithParam<OffsetSpread> {};

TEST_P(AtAnOffset, SpreadAndCorrelationAreThoseWithoutIt)
{
    const double c = GetParam().offset;
    // m = 3,1,2 and d = 2,1,3 about c: deviations (1,-1,0) and (0,-1,1), so
    // rms sqrt(2/3) each and r = 1 / 2.
    const std::vector<TSample> samples = {
        {c + 3, 0, c + 2, 0, c + 3, 0}, {c + 1, 0, c + 1, 0, c + 1, 0}, {c + 2, 0, c + 3, 0, c + 2, 0}};
    const double spread = std::sqrt(2.0 / 3.0);
    const AxisMeasures x = MeasureAxis(samples, Axis::X);
    EXPECT_NEAR(x.RmsD, spread, 1e-12 * spread);
    EXPECT_NEAR(x.RmsM, spread, 1e-12 * spread);
    ASSERT_TRUE(x.CorrMD.has_value());
    EXPECT_NEAR(*x.CorrMD, 0.5, 1e-12);
    const SeriesSummary s = SummariseSeries(samples, 1);
    EXPECT_NEAR(s.StandardDeviation, spread, 1e-12 * spread);
    EXPECT_EQ(s.Mean, c + 2);
}

INSTANTIATE_TEST_SUITE_P(Offsets, AtAnOffset,
                         ::testing::Values(OffsetSpread{"none", 0.0}, OffsetSpread{"a_million", 1e6},
                                           OffsetSpread{"ten_to_the_twelve", 1e12},
                                           OffsetSpread{"minus_ten_to_the_fifteen", -1e15}),
                         [](const ::testing::TestParamInfo<OffsetSpread>& info) {
                             return std::string(info.param.name);
                         });

// Values near the largest double: the true deviations are finite, and so
// must be what is worked out.
constexpr double Largest = std::numeric_limits<double>::max();

TEST(SummariseSeries, OfTheLargestValuesStaysFinite)
{
    const std::vector<TSample> samples = {{Largest}, {-Largest}, {Largest}, {-Largest}};
    const SeriesSummary s = SummariseSeries(samples, 1);
    EXPECT_EQ(s.Mean, 0.0);
    EXPECT_DOUBLE_EQ(s.StandardDeviation, Largest);

    const std::vector<TSample> high = {{Largest}, {Largest / 2}};
    EXPECT_DOUBLE_EQ(SummariseSeries(high, 1).Mean, 0.75 * Largest);
    EXPECT_DOUBLE_EQ(SummariseSeries(high, 1).StandardDeviation, 0.25 * Largest);
}

TEST(MeasureAxis, OfTheLargestValuesStaysFinite)
{
    // As Tracking's X axis, scaled up to the largest double.
    std::vector<TSample> samples = Tracking;
    for (TSample& sample : samples) {
        sample.AngleX *= Largest;
        sample.DistX *= Largest;
        sample.MouseX *= Largest;
    }
    const AxisMeasures x = MeasureAxis(samples, Axis::X);
    EXPECT_DOUBLE_EQ(x.RmsA, Largest);
    EXPECT_DOUBLE_EQ(x.RmsD, Largest);
    ASSERT_TRUE(x.CorrMD.has_value());
    EXPECT_DOUBLE_EQ(*x.CorrMD, -1.0);
    ASSERT_TRUE(x.Control.has_value());
    EXPECT_DOUBLE_EQ(*x.Control, 1.0 / std::sqrt(2.0));
}

TEST(SummariseSeries, OfTheSmallestValuesIsExact)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    const std::vector<TSample> samples = {{tiny}, {-tiny}};
    EXPECT_EQ(SummariseSeries(samples, 1).StandardDeviation, tiny);
}

} // namespace
