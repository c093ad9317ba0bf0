/*
 * Carries a run plan's choices into the run's sidecar and, when the plan has a seed, into the
 * stimulus state before the first frame.
 */
#include "protocol/RunPlan.h"

std::string InstructionsShown(const RunPlan& plan)
{
    return plan.Instructions.empty() ? DefaultInstructions : plan.Instructions;
}

void DescribePlannedRun(const RunPlan& plan, RunSidecar& sidecar)
{
    sidecar.Condition = plan.Condition;
    sidecar.Practice = plan.Practice;
    sidecar.Seed = plan.Seed;
    sidecar.Protocol = plan.Protocol;
    sidecar.Instructions = InstructionsShown(plan);
    sidecar.RerunOf = plan.RerunOf;
    // The rating fields are written only when the row asks a question; otherwise they keep what
    // the sidecar already held.
    if (plan.Rating) {
        sidecar.RatingQuestion = plan.Rating->Question;
        sidecar.RatingScale = RatingScaleName(*plan.Rating);
    }
}

void SeedStimulus(const RunPlan& plan, StimulusState& stimulus)
{
    if (!plan.Seed)
        return;
    stimulus.NoiseSeed = *plan.Seed;
    stimulus.DistX1 = stimulus.DistX2 = stimulus.DistX3 = 0.0;
    stimulus.DistY1 = stimulus.DistY2 = stimulus.DistY3 = 0.0;
}
