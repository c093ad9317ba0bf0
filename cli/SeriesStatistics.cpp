#include "cli/SeriesStatistics.h"

#include <algorithm>
#include <cmath>

namespace {

// Mean and deviations of one series, worked out in two passes: the deviations
// are taken from the mean, so large offsets do not swamp small variations.
struct Moments {
    double Mean = 0.0;
    double Minimum = 0.0;
    double Maximum = 0.0;
    long double SumOfSquares = 0.0L; // of deviations from the mean
    bool Constant = true;
};

Moments SeriesMoments(std::span<const TSample> samples, int plotNumber)
{
    Moments moments;
    long double sum = 0.0L;
    moments.Minimum = moments.Maximum = SeriesValue(samples.front(), plotNumber);
    for (const TSample& sample : samples) {
        const double value = SeriesValue(sample, plotNumber);
        sum += value;
        moments.Minimum = std::min(moments.Minimum, value);
        moments.Maximum = std::max(moments.Maximum, value);
    }
    moments.Mean = static_cast<double>(sum / samples.size());
    // A constant series has no spread at all; summing its rounded deviations
    // could leave a tiny one and give a meaningless correlation.
    moments.Constant = moments.Minimum == moments.Maximum;
    if (!moments.Constant) {
        for (const TSample& sample : samples) {
            const long double deviation = SeriesValue(sample, plotNumber) - moments.Mean;
            moments.SumOfSquares += deviation * deviation;
        }
    }
    return moments;
}

double RootMeanSquare(const Moments& moments, std::size_t count)
{
    return static_cast<double>(std::sqrt(moments.SumOfSquares / count));
}

constexpr int AnglePlot(Axis axis) { return axis == Axis::X ? 1 : 2; }
constexpr int DisturbancePlot(Axis axis) { return axis == Axis::X ? 3 : 4; }
constexpr int MousePlot(Axis axis) { return axis == Axis::X ? 5 : 6; }

} // namespace

SeriesSummary SummariseSeries(std::span<const TSample> samples, int plotNumber)
{
    const Moments moments = SeriesMoments(samples, plotNumber);
    return {moments.Mean, RootMeanSquare(moments, samples.size()), moments.Minimum,
            moments.Maximum};
}

AxisMeasures MeasureAxis(std::span<const TSample> samples, Axis axis)
{
    const Moments a = SeriesMoments(samples, AnglePlot(axis));
    const Moments d = SeriesMoments(samples, DisturbancePlot(axis));
    const Moments m = SeriesMoments(samples, MousePlot(axis));

    AxisMeasures measures;
    measures.RmsA = RootMeanSquare(a, samples.size());
    measures.RmsD = RootMeanSquare(d, samples.size());
    measures.RmsM = RootMeanSquare(m, samples.size());

    if (!d.Constant && !m.Constant) {
        long double products = 0.0L;
        for (const TSample& sample : samples) {
            products += static_cast<long double>(SeriesValue(sample, MousePlot(axis)) - m.Mean)
                        * (SeriesValue(sample, DisturbancePlot(axis)) - d.Mean);
        }
        const long double r = products / std::sqrt(m.SumOfSquares * d.SumOfSquares);
        // Rounding can push a perfect correlation a hair beyond +-1.
        measures.CorrMD = static_cast<double>(std::clamp(r, -1.0L, 1.0L));
    }

    const double denominator = std::hypot(measures.RmsD, measures.RmsM);
    if (denominator > 0.0)
        measures.Control = measures.RmsA / denominator;
    return measures;
}
