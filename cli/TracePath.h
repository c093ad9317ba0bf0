#pragma once

#include "cli/Figure.h"

#include <span>
#include <string>

// A long series written as one SVG <path> straight from its points in the
// figure's pixels, instead of one element per segment: what a browser draws
// of a 1,000-run report is then a few paths per figure.

struct TraceStroke {
    std::string Colour; // "#1f77b4"
    double Width = 1.5;
    bool Dashed = false;
};

// `pixels` are the series' points mapped into the figure. A line keeps, in
// each pixel column (x rounded), its lowest and highest point in the order
// they come, joined as the line through every point would join them at that
// resolution; steps go across to each point's x, then up or down to its y.
// A point that is not finite breaks the line. Coordinates are written to a
// tenth of a pixel. Nothing when no point is finite.
std::string TracePath(std::span<const FigurePoint> pixels, FigureStyle style, const TraceStroke& stroke);

// Dots `size` pixels across at each finite point of `pixels`, as one path:
// filled circles, or hollow squares (`hollowSquares`) for the series told
// apart, as the chart's legend shows them.
std::string DotsPath(std::span<const FigurePoint> pixels, double size, bool hollowSquares, const std::string& colour);
