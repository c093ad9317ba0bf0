#pragma once

#include "stimulus/DisturbanceClock.h"
#include "stimulus/StimulusState.h"

// One frame of an axis's disturbance: three first-order low-pass stages in a
// row, each moving 1/slowing of the way towards the stage before it, the first
// towards the new random input `u`. Each stage sees the value just stored by its
// predecessor in this same frame. `stage3` is the disturbance's output.
void AdvanceDisturbance(double& stage1, double& stage2, double& stage3, double u, double slowing);

// One frame of both disturbances, the horizontal one first: each draws one
// number from the generator, scaled by the stimulus's InputScale, and moves
// its stages by its Slowing. This alone decides the recorded disturbances, so
// a run is replayed from its generator's state and pace by calling it again.
void AdvanceDisturbances(StimulusState& stimulus);

// The stimulus's stages move at `pace` from the next frame on.
void UsePace(StimulusState& stimulus, const DisturbancePace& pace);
