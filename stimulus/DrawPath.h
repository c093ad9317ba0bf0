#pragma once

#include "core/Canvas.h"
#include "stimulus/PathPoint.h"

// Draws the first `count` points of a projected path with the canvas's current
// pen: a line to each point whose pen flag is set, a move to each other one.
// `count` beyond the path's length is cut to it.
void DrawPath(Canvas& canvas, int count, const TScreenPath& path);

// The same at the points' sub-pixel positions, antialiased.
void DrawPathSmooth(Canvas& canvas, int count, const TScreenPath& path);
