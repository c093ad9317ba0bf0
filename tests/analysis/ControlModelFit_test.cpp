// The control model and its fit, on runs the model itself made.
#include "analysis/ControlModelFit.h"
#include "data/ReadDataFile.h"
#include "data/WriteDataFile.h"
#include "support/WanderingDisturbance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct ModelRun {
    double fps;
    double gain;
    int delay;
    double reference;
};

void PrintTo(const ModelRun& c, std::ostream* out)
{
    *out << c.fps << " fps, k " << c.gain << ", L " << c.delay << ", r " << c.reference;
}

// A full run whose mouse follows the model exactly, as the window saves it:
// three decimals per value. Written here from the model's definition.
std::vector<TSample> RunMadeByTheModel(const ModelRun& run)
{
    const auto n = static_cast<std::size_t>(run.fps * 60.0);
    const std::vector<double> d = WanderingDisturbance(n, run.fps, 11);
    std::vector<double> m(n);
    m[0] = 0.05;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::size_t j = i >= static_cast<std::size_t>(run.delay) ? i - run.delay : 0;
        m[i + 1] = m[i] + run.gain * (run.reference - (d[j] + m[j])) / run.fps;
    }
    std::vector<TSample> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = {d[i] + m[i], 0.0, d[i], 0.0, m[i], 0.0};
    return ParseDataFile(DataFileText(samples));
}

class FitOfAModelRun : public ::testing::TestWithParam<ModelRun> {};

TEST_P(FitOfAModelRun, RecoversGainDelayAndReference)
{
    const ModelRun& run = GetParam();
    const std::vector<TSample> samples = RunMadeByTheModel(run);
    std::vector<double> mouse, disturbance;
    for (const TSample& s : samples) {
        mouse.push_back(s.MouseX);
        disturbance.push_back(s.DistX);
    }

    const std::optional<ControlModelFit> fit =
        FitControlModel(mouse, disturbance, run.fps, DelaySamples(500.0, run.fps));

    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->Gain, run.gain, 0.1 * run.gain);
    EXPECT_NEAR(fit->Delay, run.delay, 1);
    EXPECT_DOUBLE_EQ(fit->DelayMs, 1000.0 * fit->Delay / run.fps);
    ASSERT_TRUE(fit->Reference.has_value());
    EXPECT_NEAR(*fit->Reference, run.reference, 0.02);
    EXPECT_GT(fit->R2, 0.9);
    ASSERT_TRUE(fit->Corr.has_value());
    EXPECT_GT(*fit->Corr, 0.95);
    EXPECT_LT(fit->RmsError, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Runs, FitOfAModelRun,
                         ::testing::Values(ModelRun{15.0, 3.0, 2, 0.2}, ModelRun{45.0, 5.0, 8, -0.3},
                                           ModelRun{60.0, 4.0, 12, 0.1}, ModelRun{60.0, 8.0, 0, 0.05},
                                           ModelRun{45.0, 2.0, 22, 0.0}));

TEST(FitControlModel, ConstantMouseHasNothingToFit)
{
    const std::vector<double> mouse(900, 0.25);
    const std::vector<double> disturbance = WanderingDisturbance(900, 15.0, 3);
    EXPECT_FALSE(FitControlModel(mouse, disturbance, 15.0, 7).has_value());
}

TEST(FitControlModel, MouseUnrelatedToTheDisturbanceFitsBadly)
{
    const std::vector<double> mouse = WanderingDisturbance(2700, 45.0, 5);
    const std::vector<double> disturbance = WanderingDisturbance(2700, 45.0, 6);
    const std::optional<ControlModelFit> fit = FitControlModel(mouse, disturbance, 45.0, 22);
    ASSERT_TRUE(fit.has_value());
    EXPECT_LT(fit->R2, 0.5);
}

TEST(SimulateControlModel, SeesTheAngleLSamplesLate)
{
    // k = fps: each frame corrects the whole error it sees. L = 1, r = 0, m^[0] = 0:
    // m^1 = 0 - (d0 + m^0) = -0.1; m^2 = m^1 - (d0 + m^0) = -0.2 (j = max(0, 1 - 1) = 0);
    // m^3 = m^2 - (d1 + m^1) = -0.2 - (0.2 - 0.1) = -0.3.
    const std::vector<double> d = {0.1, 0.2, 0.3, 0.4};
    EXPECT_THAT(SimulateControlModel(d, 0.0, 30.0, 1, 0.0, 30.0),
                ::testing::Pointwise(::testing::DoubleNear(1e-15), std::vector<double>{0.0, -0.1, -0.2, -0.3}));
}

class StabilityLimit : public ::testing::TestWithParam<int> {};

// Just below the limit a disturbance step dies away; just above it the model
// swings ever wider: the fit's search range ends at the right place.
TEST_P(StabilityLimit, DividesDyingFromGrowingSwings)
{
    const int delay = GetParam();
    const double fps = 60.0;
    std::vector<double> step(3600, 1.0);
    const double limit = StableGainLimit(delay, fps);
    const auto swing = [&](double gain) {
        const std::vector<double> m = SimulateControlModel(step, 0.0, gain, delay, 0.0, fps);
        double late = 0.0;
        for (std::size_t i = 3000; i < m.size(); ++i)
            late = std::max(late, std::abs(m[i] + 1.0)); // settled means m = -d
        return late;
    };
    EXPECT_LT(swing(0.9 * limit), 0.1);
    EXPECT_GT(swing(1.1 * limit), 10.0);
}

INSTANTIATE_TEST_SUITE_P(Delays, StabilityLimit, ::testing::Values(0, 1, 9, 30));

TEST(DelaySamples, IsTheWholeSamplesWithinTheDelay)
{
    EXPECT_EQ(DelaySamples(500.0, 60.0), 30);
    EXPECT_EQ(DelaySamples(500.0, 45.0), 22);
    EXPECT_EQ(DelaySamples(500.0, 15.0), 7);
    EXPECT_EQ(DelaySamples(0.0, 60.0), 0);
    EXPECT_EQ(DelaySamples(500.0, 1e300), std::numeric_limits<int>::max()); // a foreign sidecar's

}

} // namespace
