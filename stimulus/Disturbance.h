#pragma once

// One frame of an axis's disturbance: three first-order low-pass stages in a
// row, each moving 1/slowing of the way towards the stage before it, the first
// towards the new random input `u`. Each stage sees the value just stored by its
// predecessor in this same frame. `stage3` is the disturbance's output.
void AdvanceDisturbance(double& stage1, double& stage2, double& stage3, double u, double slowing);
