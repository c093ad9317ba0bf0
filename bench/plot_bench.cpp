// The cost of the data plot in the core, without any real drawing: the full
// 3600-sample data set with all six series on a 1920 x 1080 client area.

#include "data/PlotDrawing.h"
#include "data/PlotGeometry.h"
#include "experiment/Canvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Takes every call and does nothing, so only the core's own work is measured.
class NullCanvas : public Canvas {
public:
    int ClientWidth() const override { return 1920; }
    int ClientHeight() const override { return 1080; }
    void SetPenColour(Colour) override {}
    void SetPenWidth(int) override {}
    void SetBrushColour(Colour) override {}
    void FillRect(int, int, int, int) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Ellipse(int l, int t, int r, int b) override { benchmark::DoNotOptimize(l + t + r + b); }
    void TextOut(int, int, const std::string&) override {}
    int TextWidth(const std::string&) override { return 0; }
};

const TPlotColours colours = {
    Colour{},          Colour{255, 0, 0},   Colour{255, 200, 0}, Colour{0, 255, 0},
    Colour{0, 255, 255}, Colour{0, 0, 255}, Colour{122, 100, 75},
};

// Smooth swings of a few tenths, like a recorded run.
std::vector<TSample> RecordedLikeSamples()
{
    std::vector<TSample> samples(MaxSamples);
    for (int i = 0; i < MaxSamples; ++i)
        for (int p = 1; p <= SeriesCount; ++p)
            SetSeriesValue(samples[i], p, 0.4 * std::sin(0.003 * i * p + p));
    return samples;
}

TPlotSet AllSeries()
{
    TPlotSet set;
    for (int p = 1; p <= SeriesCount; ++p)
        set.set(p);
    return set;
}

void BM_PlotGeometry(benchmark::State& state)
{
    const auto samples = RecordedLikeSamples();
    const TPlotSet plots = AllSeries();
    for (auto _ : state) {
        PlotGeometry geometry = ComputePlotGeometry(plots, samples, colours, 1920, 1080);
        benchmark::DoNotOptimize(geometry);
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * (MaxSamples - 1));
}
BENCHMARK(BM_PlotGeometry)->Unit(benchmark::kMicrosecond);

void BM_PlotGeometryAndDrawing(benchmark::State& state)
{
    const auto samples = RecordedLikeSamples();
    const TPlotSet plots = AllSeries();
    NullCanvas canvas;
    for (auto _ : state) {
        const PlotGeometry geometry = ComputePlotGeometry(
            plots, samples, colours, canvas.ClientWidth(), canvas.ClientHeight());
        DrawPlot(canvas, geometry);
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * (MaxSamples - 1));
}
BENCHMARK(BM_PlotGeometryAndDrawing)->Unit(benchmark::kMicrosecond);

} // namespace
