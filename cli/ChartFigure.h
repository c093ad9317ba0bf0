#pragma once

#include "cli/Figure.h"

#include <string>

// The figure drawn with Qt Charts, in the format asked for. Needs a
// QApplication (which may run on the offscreen platform): a chart is a
// graphics widget.
// Throws std::runtime_error when the figure cannot be drawn or encoded.
std::string RenderChartFigure(const Figure& figure, FigureFormat format);
