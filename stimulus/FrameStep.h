#pragma once

#include "core/Canvas.h"
#include "core/Sample.h"
#include "stimulus/StimulusState.h"

// The pen that erases an antialiased figure: a two-pixel line anywhere
// between pixels, its ends rounded to pixels, lies within its reach.
inline constexpr int SmoothErasePenWidth = 6;

// Written at the top of the client area during a run in which the mouse drives neither axis.
inline constexpr const char* NotControllingNotice = "NOT CONTROLLING IN EITHER AXIS";

// One frame while the figure is on the screen, in the preview and in a run:
// advances both disturbances, composes the two angles, erases the previous
// figure and draws the new one. Returns the frame's sample (angles,
// disturbance outputs, mouse angles), which a run records; in the preview the
// figure shows the fixed angles alone and the sample means nothing.
// Mouse control zeroes the axis's fixed angle, hence `axes` is written too.
TSample FrameStep(StimulusState& stimulus, AxisSettings& axes, bool running, Canvas& canvas);
