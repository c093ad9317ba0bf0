/*
 * Checks a generator that steps a 32-bit seed in place by seed * Multiplier + 1 modulo 2^32 and
 * returns the new seed times Unit, a value in [0, 1). SeedBefore runs that step backwards, so a
 * test can choose the next seed directly.
 */
#include "stimulus/NextUniform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t Multiplier = 134775813u;
// Each step of the seed is worth 2^-32 of the result, so the expected values are whole multiples
// of Unit and compare exactly.
const long double Unit = std::ldexp(1.0L, -32);

// The seed whose successor is `target`: inverts seed * Multiplier + 1 modulo 2^32.
uint32_t SeedBefore(uint32_t target)
{
    // An odd number times itself is 1 modulo 8, so it is its own inverse to 3 bits; each step
    // doubles the correct bits, and five steps pass 32.
    uint32_t inverse = Multiplier; // Newton's iteration for the inverse of an odd number
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - Multiplier * inverse;
    // For target 0, (0 - 1u) wraps to UINT32_MAX.
    return (target - 1u) * inverse;
}

TEST(NextUniform, FirstTwoValuesFromAZeroSeed)
{
    uint32_t seed = 0;
    EXPECT_EQ(NextUniform(seed), 1 * Unit);
    EXPECT_EQ(NextUniform(seed), (Multiplier + 1.0L) * Unit);
}

TEST(NextUniform, KeepsItsStateInTheSeed)
{
    uint32_t seed = 0;
    NextUniform(seed);
    NextUniform(seed);
    EXPECT_EQ(seed, Multiplier + 1u);
}

struct RangeCase {
    const char* name;
    uint32_t next;
    long double value;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NextUniformRange : public testing::TestWithParam<RangeCase> {};

TEST_P(NextUniformRange, ReachesTheEndsOfTheHalfOpenRange)
{
    uint32_t seed = SeedBefore(GetParam().next);
    const long double value = NextUniform(seed);
    EXPECT_EQ(value, GetParam().value);
    EXPECT_GE(value, 0.0L);
    EXPECT_LT(value, 1.0L);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, NextUniformRange,
    testing::Values(RangeCase{"WrapsToZero", 0u, 0.0L},
                    RangeCase{"LargestStaysBelowOne", UINT32_MAX, 1.0L - std::ldexp(1.0L, -32)}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

} // namespace
