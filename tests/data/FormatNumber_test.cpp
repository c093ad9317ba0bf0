#include "data/FormatNumber.h"
#include "data/ParseNumber.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>

namespace {

struct FormatCase {
    const char* name;
    double value;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatNumberTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTable, WritesTheRuleText)
{
    EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text);
}

constexpr double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTable,
    testing::Values(
        // The rule's own examples.
        FormatCase{"Zero", 0.0, "0.000"},
        FormatCase{"Quarter", 0.25, "0.250"},
        FormatCase{"SixteenthHalfGoesUp", 0.0625, "0.063"},
        FormatCase{"HalfPi", std::numbers::pi / 2, "1.571"},
        FormatCase{"NegativeOneAndAHalf", -1.5, "-1.500"},
        FormatCase{"SmallNegativeLosesSign", -0.0004, "0.000"},
        FormatCase{"NegativeHalfThousandth", -0.0005, "-0.001"},
        // Exact binary halves at the fourth decimal go away from zero.
        FormatCase{"ThreeSixteenths", 0.1875, "0.188"},
        FormatCase{"FiveSixteenths", 0.3125, "0.313"},
        FormatCase{"NegativeSixteenth", -0.0625, "-0.063"},
        FormatCase{"OneAndASixteenth", 1.0625, "1.063"},
        // Decided by the exact expansion, not by value * 1000.
        FormatCase{"JustBelowHalf", 1.0005, "1.000"},     // 1.000499999...
        FormatCase{"JustAboveHalf", 1.0015, "1.002"},     // 1.001500000...06
        FormatCase{"TwoPointFiveThousandths", 2.5e-3, "0.003"},
        FormatCase{"IntegerPartCarries", 999.9995, "1000.000"},
        FormatCase{"BelowOneCarries", 0.9995, "1.000"},
        // Values that round to zero carry no sign.
        FormatCase{"NegativeZero", -0.0, "0.000"},
        FormatCase{"NegativeDenormal", -5e-324, "0.000"},
        FormatCase{"TinyNegative", -1e-10, "0.000"},
        // The tenth significant digit comes before the third decimal.
        FormatCase{"TenDigitsAtThirdDecimal", 1234567.8915, "1234567.891"},
        FormatCase{"CutAtSecondDecimal", 12345678.9155, "12345678.920"},
        FormatCase{"CutAtFirstDecimal", 123456789.987654, "123456790.000"},
        FormatCase{"CutAtUnits", 9999999999.4, "9999999999.000"},
        FormatCase{"CarryGainsADigit", 99999999.996, "100000000.000"},
        // From 10^10 up: exponent form, trailing zeros dropped.
        FormatCase{"RoundsUpToTenBillion", 9999999999.5, "1E10"},
        FormatCase{"TenBillion", 1e10, "1E10"},
        FormatCase{"ElevenDigitsCutToTen", 12345678901.5, "1.23456789E10"},
        FormatCase{"ElevenDigitsRoundUp", 12345678956.0, "1.234567896E10"},
        FormatCase{"NegativeHuge", -1.5e300, "-1.5E300"},
        // Rounding up here would pass the largest double: cut instead.
        FormatCase{"Largest", DBL_MAX, "1.797693134E308"},
        FormatCase{"LargestNegative", -DBL_MAX, "-1.797693134E308"},
        FormatCase{"JustBelowTheCutRegion", 1.7976931344e308, "1.797693134E308"},
        FormatCase{"BelowTheTopRoundsAsUsual", 1.7976931335e308, "1.797693134E308"},
        // Cannot come from a run; written so that loading refuses them.
        FormatCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        FormatCase{"Infinity", Inf, "INF"},
        FormatCase{"NegativeInfinity", -Inf, "-INF"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Every double at the top of the range, of both signs, is written in a form
// that reads back: to a finite double of the same sign within one kept digit,
// which is written the same way again.
TEST(FormatNumber, TheLargestDoublesReadBack)
{
    const auto check = [](double value) {
        const std::string text = FormatNumber(value);
        double back = 0;
        ASSERT_NO_THROW(back = ParseReal(text)) << text;
        ASSERT_TRUE(std::isfinite(back)) << text;
        ASSERT_EQ(std::signbit(back), std::signbit(value)) << text;
        ASSERT_LE(std::fabs(back - value), 1e299) << text;
        ASSERT_EQ(FormatNumber(back), text);
    };
    for (const double sign : {1.0, -1.0}) {
        // The largest doubles one by one...
        double value = sign * DBL_MAX;
        for (int i = 0; i < 20000; ++i) {
            check(value);
            value = std::nextafter(value, 0.0);
        }
        // ...and in growing steps down through the digits that round up.
        for (double step = 0x1p971; step < 1e306; step *= 1.5)
            check(sign * (DBL_MAX - step));
    }
}

// Where the value is not an exact tie, halves away from zero and printf's
// correctly rounded "%.3f" must agree; only the sign of zero differs.
TEST(FormatNumber, AgreesWithCorrectRoundingAwayFromTies)
{
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> magnitude(-7.0, 6.9);
    std::bernoulli_distribution negative(0.5);
    for (int i = 0; i < 200000; ++i) {
        const double value = (negative(random) ? -1 : 1) * std::pow(10.0, magnitude(random));
        char exact[128];
        std::snprintf(exact, sizeof exact, "%.40f", value);
        const std::string digits(exact);
        const std::string afterThird = digits.substr(digits.find('.') + 4);
        if (afterThird.find_first_not_of('0', 1) == std::string::npos && afterThird[0] == '5')
            continue; // an exact tie: the two roundings differ on purpose
        char rounded[64];
        std::snprintf(rounded, sizeof rounded, "%.3f", value);
        std::string expected(rounded);
        if (expected == "-0.000")
            expected = "0.000";
        ASSERT_EQ(FormatNumber(value), expected) << "value " << exact;
    }
}

} // namespace
