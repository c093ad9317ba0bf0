/*
 * Checks how a control-model fit is judged against the range its run's angle visited. Each case
 * sets only the gain, reference and R² of a fit, and `JudgeFit` with the fixed range -0.4 to 0.6
 * must fail exactly the tests the case names. `FitProblemCodes` joins the failed tests' codes with
 * '+' in a fixed order, and `Ok` holds only when none failed.
 */
#include "analysis/FitVerdict.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

struct VerdictCase {
    std::string name;
    double gain;
    std::optional<double> reference;
    double r2;
    // The order within `codes` is always reference_far, gain_low, r2_low.
    std::string codes; // empty: the fit holds
};

void PrintTo(const VerdictCase& c, std::ostream* out)
{
    *out << c.name;
}

// The run's angle went from -0.4 to 0.6 rad.
constexpr double Lowest = -0.4;
constexpr double Highest = 0.6;

class JudgedFit : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(JudgedFit, FailsExactlyTheTestsItBreaks)
{
    ControlModelFit fit;
    fit.Gain = GetParam().gain;
    fit.Reference = GetParam().reference;
    fit.R2 = GetParam().r2;
    const FitVerdict verdict = JudgeFit(fit, Lowest, Highest);
    EXPECT_EQ(FitProblemCodes(verdict), GetParam().codes);
    EXPECT_EQ(verdict.Ok(), GetParam().codes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fits, JudgedFit,
    ::testing::Values(VerdictCase{"Tracking", 3.0, 0.1, 0.95, ""},
                      VerdictCase{"ReferenceJustInsideTheMargin", 3.0, Highest + 0.24, 0.95, ""},
                      VerdictCase{"ReferenceBeyondTheMarginAbove", 3.0, Highest + 0.26, 0.95, "reference_far"},
                      VerdictCase{"ReferenceBeyondTheMarginBelow", 3.0, Lowest - 0.26, 0.95, "reference_far"},
                      VerdictCase{"LostControlFarAway", 4e-9, -9.1e6, 0.7, "reference_far+gain_low"},
                      VerdictCase{"ReferenceNotFinite", 3.0, std::numeric_limits<double>::infinity(), 0.95,
                                  "reference_far"},
                      VerdictCase{"GainJustAtTheFloor", 0.1, 0.0, 0.95, ""},
                      VerdictCase{"GainZeroLeavesNoReference", 0.0, std::nullopt, 0.6, "gain_low"},
                      VerdictCase{"PoorExplanation", 2.0, 0.0, 0.49, "r2_low"},
                      VerdictCase{"EverythingWrong", 1e-3, -1.2e7, 0.40, "reference_far+gain_low+r2_low"},
                      VerdictCase{"NotANumberR2", 2.0, 0.0, std::numeric_limits<double>::quiet_NaN(), "r2_low"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// `JudgeAxisFit` reads the range from the chosen axis's angle column: X spans 1.0 to 1.2, while Y
// is the single point 0, so 1.1 lies 1.1 beyond it.
TEST(JudgedAxisFit, TakesTheRangeFromTheAxisAngle)
{
    // X's angle visits 1.0 to 1.2; Y's stays at 0. A reference of 1.1 is
    // inside X's range and far outside Y's.
    const std::vector<TSample> samples = {{1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {1.2, 0.0, 0.0, 0.0, 0.0, 0.0}};
    ControlModelFit fit;
    fit.Gain = 2.0;
    fit.Reference = 1.1;
    fit.R2 = 0.9;
    EXPECT_TRUE(JudgeAxisFit(fit, samples, Axis::X).Ok());
    EXPECT_EQ(FitProblemCodes(JudgeAxisFit(fit, samples, Axis::Y)), "reference_far");
}

} // namespace
