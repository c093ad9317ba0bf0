#pragma once

#include "cli/Figure.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

// Figures drawn with Qt Charts, in the format asked for. Needs a
// QApplication (which may run on the offscreen platform): a chart is a
// graphics widget. Used on the application's thread only.
//
// A chart, once made for a shape of figure (its size and its series'
// styles), draws every later figure of that shape: only titles, names,
// ranges and points change, which costs far less than a new chart.
class ChartFigures {
public:
    ChartFigures();
    ~ChartFigures();
    ChartFigures(const ChartFigures&) = delete;
    ChartFigures& operator=(const ChartFigures&) = delete;

    // Throws std::runtime_error when the figure cannot be drawn or encoded.
    std::string Render(const Figure& figure, FigureFormat format);

private:
    struct Chart;
    static std::unique_ptr<Chart> Make(const Figure& figure);
    static void Show(Chart& chart, const Figure& figure, bool tracesAsPaths);

    static constexpr std::size_t MaxKeptCharts = 8;
    std::map<std::string, std::unique_ptr<Chart>> charts_;
};
