#include "stimulus/Disturbance.h"

#include "stimulus/NextUniform.h"

namespace {

// Formed at extended precision, stored as a double.
double Smooth(double stage, double input, double slowing)
{
    const long double value = stage;
    return static_cast<double>(value + (input - value) / slowing);
}

// Uniform in [-10, 10) times `scale`: the raw input of a disturbance's first
// stage. A scale of 1 changes no bit of it.
double NextDisturbanceInput(uint32_t& noiseSeed, double scale)
{
    return static_cast<double>((NextUniform(noiseSeed) - 0.5L) * 20.0L * scale);
}

} // namespace

void AdvanceDisturbance(double& stage1, double& stage2, double& stage3, double u, double slowing)
{
    stage1 = Smooth(stage1, u, slowing);
    stage2 = Smooth(stage2, stage1, slowing);
    stage3 = Smooth(stage3, stage2, slowing);
}

void AdvanceDisturbances(StimulusState& stimulus)
{
    AdvanceDisturbance(stimulus.DistX1, stimulus.DistX2, stimulus.DistX3,
                       NextDisturbanceInput(stimulus.NoiseSeed, stimulus.InputScale), stimulus.Slowing);
    AdvanceDisturbance(stimulus.DistY1, stimulus.DistY2, stimulus.DistY3,
                       NextDisturbanceInput(stimulus.NoiseSeed, stimulus.InputScale), stimulus.Slowing);
}

void UsePace(StimulusState& stimulus, const DisturbancePace& pace)
{
    stimulus.Slowing = pace.Slowing;
    stimulus.InputScale = pace.InputScale;
}
