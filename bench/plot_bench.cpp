// The cost of the data plot in the core, without any real drawing: the full
// 3600-sample data set with all six series on a 1920 x 1080 client area.

#include "bench/support/NullCanvas.h"
#include "core/PlotColours.h"
#include "data/PlotDrawing.h"
#include "data/PlotGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

const TPlotColours& colours = PlotColourTable;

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
