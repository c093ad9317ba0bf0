#pragma once

#include "core/Colour.h"

#include <cmath>
#include <string>

// The client area as the experiment draws on it. The window implements it over
// a persistent image; tests implement it with a recording fake.
// Rectangles are (left, top, right, bottom) with right and bottom exclusive,
// so a rectangle's width is right - left.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    virtual void SetPenColour(Colour colour) = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual void SetBrushColour(Colour colour) = 0;

    // Fills with the brush, without an outline.
    virtual void FillRect(int left, int top, int right, int bottom) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Draws with the pen from the pen position to (x, y) and moves the pen there.
    virtual void LineTo(int x, int y) = 0;
    // The same at sub-pixel precision, the line's edges blended into what is
    // under it. A canvas that draws whole pixels only rounds the ends.
    virtual void MoveToSmooth(double x, double y)
    {
        MoveTo(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    virtual void LineToSmooth(double x, double y)
    {
        LineTo(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    // Outlined with the pen, filled with the brush.
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Writes with its top-left corner at (x, y), on an opaque background in the brush colour.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
};
