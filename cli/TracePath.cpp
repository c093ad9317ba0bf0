/*
 * Turns a series' pixel points into SVG path data and wraps it in one <path> element. LineData or
 * StepData build the d attribute of a trace, and DotsPath builds one for markers. Every coordinate
 * goes through AppendNumber. Both trace builders start a fresh subpath with M after a point that
 * is not finite, and an empty d gives no element at all.
 */
#include "cli/TracePath.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// A tenth of a pixel, which no screen or printer tells apart from more.
void AppendNumber(std::string& out, double value)
{
    // Rounded to tenths first so the digits are exact: 12.34 gives 123, written "12.3"; 5.0 gives
    // 50, written "5" with no ".0"; -2.35 rounds to -24, written "-2.4".
    const double tenths = std::round(value * 10.0);
    long long whole = static_cast<long long>(tenths);
    // The sign is written on its own and the magnitude split into whole/10 and whole%10, so the
    // fraction digit is never negative.
    if (whole < 0) {
        out.push_back('-');
        whole = -whole;
    }
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, whole / 10);
    out.append(buffer, error == std::errc() ? end : buffer);
    if (whole % 10 != 0) {
        out.push_back('.');
        out.push_back(static_cast<char>('0' + whole % 10));
    }
}

void AppendPoint(std::string& out, char command, double x, double y)
{
    out.push_back(command);
    AppendNumber(out, x);
    out.push_back(' ');
    AppendNumber(out, y);
}

bool Finite(const FigurePoint& p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

std::string LineData(std::span<const FigurePoint> pixels)
{
    std::string d;
    d.reserve(pixels.size() * 8);
    bool open = false; // a subpath is under way
    std::optional<double> column;
    double low = 0.0, high = 0.0;
    bool lowFirst = true; // the lowest came before the highest
    // Writes the column's two extremes in the order they came: M or L to the first, then V to the
    // second unless both round to the same tenth. In column 10 the ys 5, 8, 3 end with low 3 set
    // last, so lowFirst is false and it writes "L10 8V3".
    const auto flush = [&] {
        if (!column)
            return;
        const double first = lowFirst ? low : high;
        const double second = lowFirst ? high : low;
        AppendPoint(d, open ? 'L' : 'M', *column, first);
        open = true;
        if (std::round(second * 10.0) != std::round(first * 10.0)) {
            d.push_back('V');
            AppendNumber(d, second);
        }
        column.reset();
    };
    for (const FigurePoint& p : pixels) {
        if (!Finite(p)) {
            flush();
            // The flush comes first so the last group still joins the line before the break; the
            // next finite point then starts with M.
            open = false;
            continue;
        }
        const double x = std::round(p.X);
        // Points are grouped by x rounded to a whole pixel, and a new x ends the previous column's
        // group.
        if (column && *column != x)
            flush();
        if (!column) {
            column = x;
            low = high = p.Y;
            lowFirst = true;
            continue;
        }
        if (p.Y < low) {
            low = p.Y;
            lowFirst = false; // the highest so far came before
        }
        if (p.Y > high) {
            high = p.Y;
            lowFirst = true;
        }
    }
    flush();
    return d;
}

std::string StepData(std::span<const FigurePoint> pixels)
{
    std::string d;
    d.reserve(pixels.size() * 12);
    bool open = false;
    for (const FigurePoint& p : pixels) {
        if (!Finite(p)) {
            open = false;
            continue;
        }
        if (!open) {
            // The first point after the start or a break moves there; each later one goes across
            // with H, then up or down with V.
            AppendPoint(d, 'M', p.X, p.Y);
            open = true;
            continue;
        }
        d.push_back('H');
        AppendNumber(d, p.X);
        d.push_back('V');
        AppendNumber(d, p.Y);
    }
    return d;
}

} // namespace

std::string TracePath(std::span<const FigurePoint> pixels, FigureStyle style, const TraceStroke& stroke)
{
    const std::string d = style == FigureStyle::Steps ? StepData(pixels) : LineData(pixels);
    // With no finite point d is empty, and no element is written.
    if (d.empty())
        return {};
    std::string path = "<path fill=\"none\" stroke=\"" + stroke.Colour + "\" stroke-width=\"";
    AppendNumber(path, stroke.Width);
    path += "\" stroke-linejoin=\"bevel\"";
    if (stroke.Dashed) {
        // Qt's dashes: four widths drawn, two left out.
        path += " stroke-dasharray=\"";
        AppendNumber(path, 4.0 * stroke.Width);
        path += ' ';
        AppendNumber(path, 2.0 * stroke.Width);
        path += '"';
    }
    return path + " d=\"" + d + "\"/>\n";
}

std::string DotsPath(std::span<const FigurePoint> pixels, double size, bool hollowSquares, const std::string& colour)
{
    // The size and its half are formatted once for all dots: size 6 at (10, 20) gives the circle
    // "M7 20a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z" or the square "M7 17h6v6h-6z".
    std::string across;
    AppendNumber(across, size);
    std::string back = "-" + across;
    std::string half;
    AppendNumber(half, size / 2.0);
    std::string d;
    for (const FigurePoint& p : pixels) {
        if (!Finite(p))
            continue;
        if (hollowSquares) {
            AppendPoint(d, 'M', p.X - size / 2.0, p.Y - size / 2.0);
            d += "h" + across + "v" + across + "h" + back + "z";
        } else {
            // Two half circles from the left edge to the right and back.
            AppendPoint(d, 'M', p.X - size / 2.0, p.Y);
            const std::string arc = "a" + half + " " + half + " 0 1 0 ";
            d += arc + across + " 0" + arc + back + " 0z";
        }
    }
    if (d.empty())
        return {};
    return "<path fill=\"" + (hollowSquares ? std::string("none") : colour) + "\" stroke=\"" + colour
        + "\" stroke-width=\"1\" d=\"" + d + "\"/>\n";
}
