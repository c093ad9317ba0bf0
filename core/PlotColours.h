#pragma once

#include "core/Colour.h"
#include "core/Sample.h"

#include <array>

// The colour of each series in the data plot, by plot number. The window and
// the command-line tool share it, so a plot looks the same wherever it is drawn.
inline constexpr std::array<Colour, SeriesCount + 1> PlotColourTable{{
    {0, 0, 0},      // plot numbers start at 1
    {255, 0, 0},    // AngleX
    {255, 200, 0},  // AngleY
    {0, 255, 0},    // DistX
    {0, 255, 255},  // DistY
    {0, 0, 255},    // MouseX
    {122, 100, 75}, // MouseY
}};
