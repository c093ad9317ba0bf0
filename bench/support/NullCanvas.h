#pragma once

#include "core/Canvas.h"

#include <benchmark/benchmark.h>

#include <string>

// Takes every call and does nothing, so a benchmark measures only the core's
// own work; the coordinates are kept alive so that work is not optimised away.
class NullCanvas : public Canvas {
public:
    int ClientWidth() const override { return 1920; }
    int ClientHeight() const override { return 1080; }
    void SetPenColour(Colour) override {}
    void SetPenWidth(int) override {}
    void SetBrushColour(Colour) override {}
    void FillRect(int, int, int, int) override {}
    void MoveTo(int x, int y) override { benchmark::DoNotOptimize(x + y); }
    void LineTo(int x, int y) override { benchmark::DoNotOptimize(x + y); }
    void Ellipse(int l, int t, int r, int b) override { benchmark::DoNotOptimize(l + t + r + b); }
    void TextOut(int, int, const std::string&) override {}
    int TextWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
};
