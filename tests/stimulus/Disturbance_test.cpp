/*
 * Checks AdvanceDisturbance, which moves three chained smoothing stages one frame. The first stage
 * moves toward the input, and each later stage moves toward the value the stage before has just
 * taken, by one over slowing of the gap. The step cases pin exact values, and two runs over many
 * frames check settling and lag.
 */
#include "stimulus/Disturbance.h"

#include <gtest/gtest.h>

namespace {

struct Stages {
    double first = 0, second = 0, third = 0;
};

// Takes the stages by value and returns the advanced copy, so each case reads as plain before and
// after values.
Stages Advance(Stages stages, double u, double slowing)
{
    AdvanceDisturbance(stages.first, stages.second, stages.third, u, slowing);
    return stages;
}

struct StepCase {
    const char* name;
    Stages before;
    double u, slowing;
    Stages after;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisturbanceStep : public testing::TestWithParam<StepCase> {};

TEST_P(DisturbanceStep, MovesEachStageTowardsTheOneBefore)
{
    const StepCase& c = GetParam();
    const Stages after = Advance(c.before, c.u, c.slowing);
    EXPECT_DOUBLE_EQ(after.first, c.after.first);
    EXPECT_DOUBLE_EQ(after.second, c.after.second);
    EXPECT_DOUBLE_EQ(after.third, c.after.third);
}

// Worked from rest with input 6 and slowing 60: first 6/60 = 0.1, second 0.1/60 = 1/600, third
// (1/600)/60 = 1/36000. From 1, 2, 3 with input 0 and slowing 2: first 0.5, second 2 + (0.5 − 2)/2
// = 1.25, third 3 + (1.25 − 3)/2 = 2.125.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisturbanceStep,
    testing::Values(
        StepCase{"FromRestWithSix", {0, 0, 0}, 6, 60, {0.1, 1.0 / 600, 1.0 / 36000}},
        // Each stage follows the value its predecessor has just taken, not its old one.
        StepCase{"StagesChainWithinOneFrame", {1, 2, 3}, 0, 2, {0.5, 1.25, 2.125}},
        StepCase{"SlowingOneFollowsInputAtOnce", {4, -3, 8}, -7.5, 1, {-7.5, -7.5, -7.5}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(Disturbance, SettlesOnASteadyInput)
{
    Stages stages;
    for (int frame = 0; frame < 5000; ++frame)
        stages = Advance(stages, 3.0, 60);
    // 5000 frames are many 60-frame time constants, so even the last stage of the chain has closed
    // to within 1e-9 of the input.
    EXPECT_NEAR(stages.third, 3.0, 1e-9);
}

TEST(Disturbance, OutputLagsBehindTheInput)
{
    // Three smoothing stages: after one time constant the output has barely moved.
    Stages stages;
    for (int frame = 0; frame < 60; ++frame)
        stages = Advance(stages, 1.0, 60);
    // Each stage only chases the one before it, so the lag grows down the chain and the order
    // first > second > third holds while rising from rest.
    EXPECT_GT(stages.first, stages.second);
    EXPECT_GT(stages.second, stages.third);
    EXPECT_LT(stages.third, 0.1);
}

} // namespace
