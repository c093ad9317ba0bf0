#pragma once

#include "core/Colour.h"
#include "core/PlotSet.h"
#include "core/Sample.h"

#include <array>
#include <span>
#include <vector>

// The picture of a data set in coloured bands, worked out without drawing it, so
// that the window and the command-line tool draw exactly the same dots.
// All coordinates are pixels of the client area, y growing downward.

// A rectangle as the canvas takes it: (left, top, right, bottom).
struct PlotRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend constexpr bool operator==(const PlotRect&, const PlotRect&) = default;
};

// One sample of a series, drawn as a small ellipse centred on (X, Y).
struct PlotDot {
    int Sample = 0; // index in the data set, 1 .. RunLength - 1
    int X = 0;
    int Y = 0;

    constexpr PlotRect Rect() const { return {X - 1, Y - 1, X + 1, Y + 1}; }
};

// One selected series in its own horizontal band.
struct PlotBand {
    int PlotNumber = 0; // 1 .. 6
    Colour SeriesColour{};
    double Mean = 0.0;
    int Centre = 0; // y of the band's black centre line
    std::vector<PlotDot> Dots; // in sample order
};

// A polyline drawn over the bands, such as a model of a band's series. The
// window draws none.
struct PlotLine {
    Colour LineColour{};
    int PenWidth = 1;
    std::vector<PlotDot> Points; // joined in order
};

struct PlotGeometry {
    int Width = 0;
    int Height = 0;
    int Band = 0; // height of each band: Height div the number of selected series
    std::vector<PlotBand> Bands; // in increasing plot number
    std::vector<PlotLine> Lines; // drawn after all bands
};

// 125 pixels per unit of the plotted value (radians for the angles).
inline constexpr int PlotPixelsPerUnit = 125;

using TPlotColours = std::array<Colour, SeriesCount + 1>; // indexed 1..6

// Lays out the series of plotSet (plot numbers 1..6; bit 0 is ignored) for the
// data set `samples` (RunLength samples) on a width x height client area.
//
// Sample 0 counts toward the mean but is not drawn. A dot far outside the client
// area is pulled in to just outside it (see DotY in the .cpp), so no coordinate
// handed to a canvas can overflow. An empty data set gives the centre lines and
// no dots; a dot whose offset is not a number is left out.
PlotGeometry ComputePlotGeometry(const TPlotSet& plotSet, std::span<const TSample> samples,
                                 const TPlotColours& plotColours, int width, int height);

// `values` (one per sample of the data set the geometry was laid out for) as a
// line over `band`, placed as the band's own dots would be: the same columns,
// the same mean and scale. So a series that matches the band's lies on its
// dots. Like the dots, it starts at sample 1; a value that is not a number
// leaves its sample out.
PlotLine ComputePlotLine(const PlotGeometry& geometry, const PlotBand& band,
                         std::span<const double> values, Colour colour, int penWidth);

// The number of plot numbers 1..6 in plotSet.
int SelectedPlotCount(const TPlotSet& plotSet);
