#pragma once

#include "experiment/Canvas.h"
#include "experiment/ExperimentState.h"

// Written at the top of the client area during a run in which the mouse drives neither axis.
inline constexpr const char* NotControllingNotice = "NOT CONTROLLING IN EITHER AXIS";

// One frame while the figure is on the screen, in the preview and in a run:
// advances both disturbances, composes the two angles, erases the previous
// figure and draws the new one, and in a run records one sample.
// Returns true while the run still has room for another sample, false on the
// frame that fills it (the caller ignores the result in the preview).
bool FrameStep(ExperimentState& state, Canvas& canvas);
