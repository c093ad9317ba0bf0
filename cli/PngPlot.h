#pragma once

#include <string>

struct PlotGeometry;

// The PNG image of the plot, drawn through the window's own canvas onto an
// image of the geometry's client area. Needs no display and no application
// object: the plot draws shapes only.
// Throws std::runtime_error when the image cannot be made.
std::string RenderPlotPng(const PlotGeometry& geometry);
