#pragma once

#include "cli/OutputTarget.h"
#include "core/PlotSet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Everything `plot` needs, checked: the data files, the series, the size of
// the client area to draw on and where the images go.
struct PlotRequest {
    std::vector<std::string> Files; // one, or any number with OutputFolder
    TPlotSet Series;
    int Width = 1280;
    int Height = 720;
    OutputTarget Output; // the one file's image
    // Or each file's image in this folder as <name>.png, an existing one
    // replaced only with Force.
    std::optional<std::string> OutputFolder;
    bool Force = false;
    bool Fit = false; // the fitted control model over each mouse band
    // A run's figure with axes, units and legend instead of the window's
    // picture, in the format Output's name asks for (SVG on standard output).
    bool Figure = false;
    std::optional<double> Fps; // for the fit; else the sidecar's frame rate
    double MaxDelayMs = 500.0;
};

// The largest side of a plot image: far beyond any screen, and small enough
// that the image's memory stays reasonable.
inline constexpr int MaxPlotSide = 16384;

// The plot numbers of a list such as "1,3,5" or "AngleX,DistX" (names in any
// case, numbers and names may be mixed). Nothing when the list is empty or any
// item is neither a plot number 1..6 nor a series name.
std::optional<TPlotSet> ParseSeriesList(std::string_view list);

struct ClientSize {
    int Width = 0;
    int Height = 0;
};

// "WxH" (or "WXH") with both sides 1..MaxPlotSide; nothing otherwise.
std::optional<ClientSize> ParseClientSize(std::string_view text);
