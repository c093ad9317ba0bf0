#pragma once

#include "cli/Figure.h"

#include <span>
#include <vector>

// A trace thinned to what `columns` pixel columns can show: in each column
// its lowest and its highest point, in their order. A line through them
// covers in each column what the line through every point covers, so a run of
// 3600 samples costs a figure two points per pixel column.
// `x` must be ascending and as long as `y`; with fewer points than two per
// column every point is kept.
std::vector<FigurePoint> KeepColumnExtremes(std::span<const double> x, std::span<const double> y, int columns);
