/*
 * Checks how a RunPlan shapes a run. With a seed, SeedStimulus resets the disturbance generator,
 * so a seed gives the same disturbance whatever the session ran before; without one, it leaves the
 * stimulus untouched. DescribePlannedRun copies the plan's condition, practice flag, seed,
 * protocol position and instructions into a run sidecar and keeps its other fields. Disturbances
 * drives FrameStep on a recording canvas to read out what a run would produce.
 */
#include "protocol/RunPlan.h"
#include "stimulus/FrameStep.h"

#include "support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The disturbance outputs of `frames` frames of a run with both axes disturbed.
std::vector<std::pair<double, double>> Disturbances(StimulusState& stimulus, int frames)
{
    RecordingCanvas canvas(640, 480);
    AxisSettings axes;
    axes.DisturbX = axes.DisturbY = true;
    std::vector<std::pair<double, double>> outputs;
    for (int i = 0; i < frames; ++i) {
        // Each call advances the stimulus state, so each output depends on every earlier frame of
        // the same StimulusState.
        const TSample sample = FrameStep(stimulus, axes, true, canvas);
        outputs.emplace_back(sample.DistX, sample.DistY);
    }
    return outputs;
}

// Two sessions with different pasts: one fresh, one that has already run for
// a while from another word.
struct TwoSessions {
    StimulusState fresh;
    StimulusState used;

    // The used session runs 500 frames under seed 99, so its generator state is far from the fresh
    // one before either is seeded by a plan.
    TwoSessions()
    {
        used.NoiseSeed = 99;
        Disturbances(used, 500);
    }
};

TEST(SeededRun, HasTheSameDisturbanceInAnySession)
{
    TwoSessions sessions;
    RunPlan plan;
    plan.Seed = 1234;
    SeedStimulus(plan, sessions.fresh);
    SeedStimulus(plan, sessions.used);
    // Equal outputs show that seeding replaced all of the state that the earlier 500 frames had
    // changed.
    EXPECT_EQ(Disturbances(sessions.fresh, 200), Disturbances(sessions.used, 200));
}

TEST(SeededRun, DiffersFromAnotherSeed)
{
    TwoSessions sessions;
    RunPlan plan;
    plan.Seed = 1234;
    SeedStimulus(plan, sessions.fresh);
    plan.Seed = 1235;
    SeedStimulus(plan, sessions.used);
    // Seeds one apart must already differ somewhere within the first 50 frames.
    EXPECT_NE(Disturbances(sessions.fresh, 50), Disturbances(sessions.used, 50));
}

TEST(UnseededRun, LetsTheGeneratorRunOn)
{
    TwoSessions sessions;
    const StimulusState before = sessions.used;
    // A default RunPlan carries no seed, so the seed and the disturbance fields must come back
    // exactly as they were.
    SeedStimulus(RunPlan{}, sessions.used);
    EXPECT_EQ(sessions.used.NoiseSeed, before.NoiseSeed);
    EXPECT_EQ(sessions.used.DistX3, before.DistX3);
    EXPECT_EQ(sessions.used.DistY1, before.DistY1);
}

TEST(PlannedRunDescription, NamesTheRowAndLeavesTheRestAlone)
{
    RunPlan plan;
    plan.Condition = "train";
    plan.Practice = true;
    plan.Protocol = RunSidecarProtocol{"p.csv", std::string(64, 'd'), 2, 1, 3, "shuffled"};
    RunSidecar sidecar;
    sidecar.Samples = 90;
    sidecar.Participant = "P01";
    sidecar.Seed = 7; // left from somewhere else: the plan has none
    DescribePlannedRun(plan, sidecar);
    EXPECT_EQ(sidecar.Condition, "train");
    EXPECT_EQ(sidecar.Practice, true);
    // The plan's absent seed clears the sidecar's 7 rather than leaving it.
    EXPECT_EQ(sidecar.Seed, std::nullopt);
    EXPECT_EQ(sidecar.Protocol, plan.Protocol);
    EXPECT_EQ(sidecar.Participant, "P01");
    EXPECT_EQ(sidecar.Samples, 90);
}

// The text the participant read, line breaks and all; a row without its own
// showed the default.
TEST(PlannedRunDescription, RecordsTheInstructionsShown)
{
    // One row gives its own text with a newline and a tab; an empty row text must become
    // DefaultInstructions.
    for (const auto& [rowText, shown] :
         {std::pair<std::string, std::string>{"Hold it.\n\tThen let go.", "Hold it.\n\tThen let go."},
          std::pair<std::string, std::string>{"", DefaultInstructions}}) {
        RunPlan plan;
        plan.Instructions = rowText;
        plan.Protocol = RunSidecarProtocol{"p.csv", std::string(64, 'd'), 1, 1, 1, "listed"};
        RunSidecar sidecar;
        DescribePlannedRun(plan, sidecar);
        EXPECT_EQ(sidecar.Instructions, shown);
        // Writing the sidecar to text and parsing it back must keep the line break and tab intact.
        EXPECT_EQ(ParseRunSidecar(RunSidecarText(sidecar)).Instructions, shown);
    }
}

} // namespace
