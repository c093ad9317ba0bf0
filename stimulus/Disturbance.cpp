#include "stimulus/Disturbance.h"

namespace {

// Formed at extended precision, stored as a double.
double Smooth(double stage, double input, double slowing)
{
    const long double value = stage;
    return static_cast<double>(value + (input - value) / slowing);
}

} // namespace

void AdvanceDisturbance(double& stage1, double& stage2, double& stage3, double u, double slowing)
{
    stage1 = Smooth(stage1, u, slowing);
    stage2 = Smooth(stage2, stage1, slowing);
    stage3 = Smooth(stage3, stage2, slowing);
}
