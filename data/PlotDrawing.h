#pragma once

class Canvas;
struct PlotGeometry;

// Draws the plot laid out by ComputePlotGeometry: the client area cleared to
// white (the brush stays white, so the dots are white inside), then band by
// band the series' dots with a pen of width 2 in its colour, and over them the
// band's black centre line across the whole width; then the lines over the
// bands, each point joined to the next.
void DrawPlot(Canvas& canvas, const PlotGeometry& geometry);

// What the plot shows when no series is selected.
void DrawNoPlotsSelected(Canvas& canvas);
