#pragma once

#include "stimulus/PathPoint.h"

// Turns the first `count` points of `source` by `horizontal` about the vertical
// axis, tilts them by `vertical` about the horizontal axis, and projects them
// orthographically into `target`, `halfSide` pixels per model unit, centred on
// the client area. The client size is passed in because it is read anew on
// every call: the figure stays centred when the window is resized.
// `count` beyond the path's length is cut to it; points past `count` are left alone.
// `wholePixels` rounds each point to a pixel; otherwise it keeps its fraction
// for an antialiased drawing.
void ProjectPath(const TCubePath& source, TScreenPath& target, int count, double vertical,
                 double horizontal, int clientWidth, int clientHeight, double halfSide = DefaultCubeHalfSide,
                 bool wholePixels = true);
