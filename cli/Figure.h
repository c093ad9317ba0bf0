#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A chart described without any drawing code, so that the report and
// `plot --figure` decide what to show here and the program that holds Qt
// Charts only draws it.

enum class FigureStyle { Line, Dots, Steps };

struct FigurePoint {
    double X = 0.0;
    double Y = 0.0;
};

struct FigureSeries {
    std::string Name; // in the legend
    FigureStyle Style = FigureStyle::Line;
    std::vector<FigurePoint> Points;
    bool Secondary = false; // told apart: dashed, or hollow square dots
};

struct FigureAxis {
    std::string Title; // with its unit, e.g. "time (s)"
    // Labels at whole numbers 0, 1, ... instead of numbers (participants on a
    // dot plot); empty for a numeric axis.
    std::vector<std::string> Categories;
};

struct Figure {
    std::string Title;
    FigureAxis X;
    FigureAxis Y;
    std::vector<FigureSeries> Series;
    int Width = 720; // pixels
    int Height = 300;
};

enum class FigureFormat { Svg, Pdf, Png };

// The format a file name asks for by its extension (.svg, .pdf, .png, in any
// case); nothing for any other.
std::optional<FigureFormat> FigureFormatOf(const std::string& fileName);

// The SVG text of a figure made to sit inside an HTML page: without the XML
// declaration and the document type that only a file of its own has.
// Its ids (Qt's gradients) get `prefix` in front, so that the figures of one
// page never share one.
std::string InlineSvg(const std::string& svg, const std::string& prefix);

// The bytes of the figure in the format. Throws std::exception on failure.
using FigureRenderer = std::function<std::string(const Figure&, FigureFormat)>;
