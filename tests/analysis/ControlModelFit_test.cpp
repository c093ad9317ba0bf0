// The control model and its fit, on runs the model itself made.
#include "analysis/ControlModelFit.h"
#include "data/ReadDataFile.h"
#include "data/WriteDataFile.h"
#include "support/CaseNames.h"
#include "support/WanderingDisturbance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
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
                                           ModelRun{45.0, 2.0, 22, 0.0}),
                         [](const ::testing::TestParamInfo<ModelRun>& info) {
                             const ModelRun& run = info.param;
                             return NumberName(run.fps) + "fps_Gain" + NumberName(run.gain) + "_Delay"
                                    + std::to_string(run.delay) + "_Reference" + NumberName(run.reference);
                         });

// Runs the fit's answers are held to: model runs, runs with a hand's wobble
// added, one near the edge of stability, one whose drift fits better than any
// control (the fit then runs off to a gain near 0), one without control and a
// short one.
struct MadeRun {
    const char* name;
    ModelRun run;
    double wobble;         // rms of a slow wander added to the mouse, rad
    std::size_t samples;   // 0 for the full 60 s
    bool unrelated;        // the mouse wanders on its own
    double rise = 0.0;     // the mouse drifts this far over the run, rad
};

struct FitAnswer {
    double gain;
    int delay;
    double reference; // NaN for none
    double rmsError;
};

struct PinnedFit {
    MadeRun made;
    FitAnswer answer; // the answers of the fit as first written (grid and golden section)
};

void PrintTo(const PinnedFit& c, std::ostream* out)
{
    *out << c.made.name;
}

struct MadeAxis {
    std::vector<double> mouse;
    std::vector<double> disturbance;
};

MadeAxis AxisOf(const MadeRun& made)
{
    std::vector<TSample> samples = RunMadeByTheModel(made.run);
    if (made.samples != 0)
        samples.resize(made.samples);
    const std::vector<double> wander = WanderingDisturbance(samples.size(), made.run.fps, 29);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (made.unrelated)
            samples[i].MouseX = wander[i];
        else
            samples[i].MouseX += made.wobble / 0.5 * wander[i]
                                 + made.rise * static_cast<double>(i) / static_cast<double>(samples.size());
    }
    samples = ParseDataFile(DataFileText(samples)); // three decimals, as saved
    MadeAxis axis;
    for (const TSample& s : samples) {
        axis.mouse.push_back(s.MouseX);
        axis.disturbance.push_back(s.DistX);
    }
    return axis;
}

class FitAnswers : public ::testing::TestWithParam<PinnedFit> {};

// The search may get faster but must land where it always did, within 1e-6
// relative, unless it finds a strictly smaller error.
TEST_P(FitAnswers, AreThoseOfTheFirstSearchOrFitBetter)
{
    const auto& [made, answer] = GetParam();
    const MadeAxis axis = AxisOf(made);
    const std::optional<ControlModelFit> fit = FitControlModel(
        axis.mouse, axis.disturbance, made.run.fps, DelaySamples(500.0, made.run.fps));
    ASSERT_TRUE(fit.has_value());
    // Relative, but a reference near 0 rad is known to a fixed number of places.
    const auto close = [](double value, double pinned) {
        return std::abs(value - pinned) <= 1e-6 * std::max(std::abs(pinned), 1e-3);
    };
    const bool sameReference = std::isnan(answer.reference)
                                   ? !fit->Reference.has_value()
                                   : fit->Reference.has_value() && close(*fit->Reference, answer.reference);
    const bool same = fit->Delay == answer.delay && close(fit->Gain, answer.gain) && sameReference;
    if (!same) {
        EXPECT_LT(fit->RmsError, answer.rmsError)
            << "moved to k " << fit->Gain << ", L " << fit->Delay << " without fitting better";
    } else {
        EXPECT_NEAR(fit->RmsError, answer.rmsError, 1e-6 * answer.rmsError);
    }
}

const double None = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    MadeRuns, FitAnswers,
    ::testing::Values(
        PinnedFit{{"exact_15fps", {15.0, 3.0, 2, 0.2}, 0.0, 0, false},
                  {3.0001650887219671, 2, 0.1999826615242882, 0.00030723336149753429}},
        PinnedFit{{"exact_45fps", {45.0, 5.0, 8, -0.3}, 0.0, 0, false},
                  {5.000031152057101, 8, -0.29999828792382088, 0.00030439428078571991}},
        PinnedFit{{"exact_60fps_no_delay", {60.0, 8.0, 0, 0.05}, 0.0, 0, false},
                  {8.0011670162284876, 0, 0.04999219137438872, 0.00029512789354018944}},
        PinnedFit{{"exact_60fps_long_delay", {60.0, 2.5, 25, 0.0}, 0.0, 0, false},
                  {2.4999993287626512, 25, -7.6046365510974502e-07, 0.00030486237891372265}},
        PinnedFit{{"near_stability_limit", {60.0, 7.0, 12, 0.1}, 0.0, 0, false},
                  {7.0001644914520602, 12, 0.099998610078129102, 0.00043371029865118388}},
        PinnedFit{{"wobbling_hand_60fps", {60.0, 4.0, 9, 0.1}, 0.05, 0, false},
                  {4.0045672428614409, 9, 0.095455017295964353, 0.049804156833297968}},
        PinnedFit{{"shaky_hand_30fps", {30.0, 3.0, 5, -0.2}, 0.3, 0, false},
                  {3.2516603257900423, 4, -0.19744355323290666, 0.29823039648012134}},
        PinnedFit{{"slow_hand_15fps", {15.0, 0.5, 4, 0.0}, 0.1, 0, false},
                  {0.46279639558727542, 3, 0.024191484468226696, 0.095467549737827909}},
        PinnedFit{{"two_seconds_only", {30.0, 4.0, 6, 0.1}, 0.02, 60, false},
                  {4.0938058601719431, 6, 0.098846772587670342, 0.0165366609618765}},
        PinnedFit{{"drift_beyond_control", {60.0, 40.0, 0, 0.0}, 0.0, 0, false, 1.8},
                  {7.9046410158971207e-08, 30, 400611.01458714128, 0.49349031242144847}},
        PinnedFit{{"no_control", {45.0, 4.0, 6, 0.0}, 0.0, 0, true},
                  {0.12074991604789732, 0, 0.0069313015592639702, 0.48203400461561557}}),
    [](const ::testing::TestParamInfo<PinnedFit>& info) { return std::string(info.param.made.name); });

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

// Whether the optimum lies on an edge of the searched range.
struct EdgeCase {
    const char* name;
    std::vector<double> mouse;
    std::vector<double> disturbance;
    double fps;
    int maxDelay;
    bool delayAtLimit;
    bool gainAtLimit;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

MadeAxis ModelAxis(const ModelRun& run)
{
    return AxisOf({"", run, 0.0, 0, false});
}

EdgeCase FromModel(const char* name, const ModelRun& run, int maxDelay, bool delayAtLimit)
{
    const MadeAxis axis = ModelAxis(run);
    return {name, axis.mouse, axis.disturbance, run.fps, maxDelay, delayAtLimit, false};
}

// A mouse that swings from side to side every frame without any disturbance:
// the model follows it only with the largest stable gain at no delay.
EdgeCase SwingingEveryFrame()
{
    std::vector<double> mouse(600);
    for (std::size_t i = 0; i < mouse.size(); ++i)
        mouse[i] = i % 2 == 0 ? 0.1 : -0.1;
    return {"swinging_every_frame", mouse, std::vector<double>(600, 0.0), 60.0, 7, false, true};
}

class FitEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(FitEdge, IsSaidWhereTheOptimumLiesOnIt)
{
    const EdgeCase& c = GetParam();
    const std::optional<ControlModelFit> fit = FitControlModel(c.mouse, c.disturbance, c.fps, c.maxDelay);
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(fit->DelayAtLimit, c.delayAtLimit) << "delay " << fit->Delay << " of " << c.maxDelay;
    EXPECT_EQ(fit->GainAtLimit, c.gainAtLimit)
        << "gain " << fit->Gain << ", limit " << StableGainLimit(fit->Delay, c.fps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitEdge,
    ::testing::Values(FromModel("within_both", {45.0, 5.0, 8, -0.3}, 22, false),
                      FromModel("delay_beyond_the_range", {60.0, 3.0, 12, 0.1}, 6, true),
                      FromModel("only_delay_zero_tried", {60.0, 8.0, 0, 0.05}, 0, true),
                      SwingingEveryFrame()),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

struct Overflowing {
    std::string name;
    double mouseScale;
    double disturbanceScale;
};

void PrintTo(const Overflowing& c, std::ostream* out)
{
    *out << c.name;
}

class AFitWhoseModelOverflows : public ::testing::TestWithParam<Overflowing> {};

// A model run with its values scaled up, as a hostile or broken file may
// hold them: a fit whose sums overflow cannot be told from a wrong one.
TEST_P(AFitWhoseModelOverflows, HasNoResultRatherThanAWrongOne)
{
    const ModelRun run{45.0, 5.0, 8, -0.3};
    std::vector<double> mouse, disturbance;
    for (const TSample& s : RunMadeByTheModel(run)) {
        mouse.push_back(s.MouseX * GetParam().mouseScale);
        disturbance.push_back(s.DistX * GetParam().disturbanceScale);
    }
    const std::optional<ControlModelFit> fit = FitControlModel(mouse, disturbance, run.fps, 22);
    EXPECT_FALSE(fit.has_value()) << "gain " << fit->Gain << ", r2 " << fit->R2 << ", rms " << fit->RmsError;
}

INSTANTIATE_TEST_SUITE_P(
    Scales, AFitWhoseModelOverflows,
    ::testing::Values(Overflowing{"both_near_the_largest_double", 1e306, 1e306},
                      Overflowing{"both_beyond_the_square_root_of_it", 1e160, 1e160},
                      Overflowing{"the_mouse_alone", 1e200, 1.0}),
    [](const ::testing::TestParamInfo<Overflowing>& info) { return info.param.name; });

// Any gain above 0 would swing the model's mouse by 1e300: truly the worst
// fits, so no gain is the best, however those errors overflow.
TEST(FitControlModel, ADisturbanceNoMouseCouldFollowIsBestFitWithoutGain)
{
    const ModelRun run{45.0, 5.0, 8, -0.3};
    std::vector<double> mouse, disturbance;
    for (const TSample& s : RunMadeByTheModel(run)) {
        mouse.push_back(s.MouseX);
        disturbance.push_back(s.DistX * 1e300);
    }
    const std::optional<ControlModelFit> fit = FitControlModel(mouse, disturbance, run.fps, 22);
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(fit->Gain, 0.0);
    EXPECT_EQ(fit->Reference, std::nullopt);
    EXPECT_TRUE(std::isfinite(fit->R2) && std::isfinite(fit->RmsError));
}

TEST(FitControlModel, ValuesWhoseSquaresStillFitAreFitAsUsual)
{
    const ModelRun run{45.0, 5.0, 8, -0.3};
    std::vector<double> mouse, disturbance;
    for (const TSample& s : RunMadeByTheModel(run)) {
        mouse.push_back(s.MouseX * 1e100);
        disturbance.push_back(s.DistX * 1e100);
    }
    const std::optional<ControlModelFit> fit = FitControlModel(mouse, disturbance, run.fps, 22);
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->Gain, run.gain, 0.1 * run.gain);
    EXPECT_GT(fit->R2, 0.9);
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

INSTANTIATE_TEST_SUITE_P(Delays, StabilityLimit, ::testing::Values(0, 1, 9, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Delay" + std::to_string(info.param) + "Samples";
                         });

TEST(DelaySamples, IsTheWholeSamplesWithinTheDelay)
{
    EXPECT_EQ(DelaySamples(500.0, 60.0), 30);
    EXPECT_EQ(DelaySamples(500.0, 45.0), 22);
    EXPECT_EQ(DelaySamples(500.0, 15.0), 7);
    EXPECT_EQ(DelaySamples(0.0, 60.0), 0);
    EXPECT_EQ(DelaySamples(500.0, 1e300), std::numeric_limits<int>::max()); // a foreign sidecar's

}

} // namespace
