#include "analysis/SeriesStatistics.h"

#include <algorithm>
#include <cmath>

namespace {

// Mean and deviations of one series, worked out in two passes: the deviations
// are taken from the mean, so large offsets do not swamp small variations.
// The values are first scaled by the power of two that brings the largest
// magnitude below 1, which is exact: near the largest double neither the sum
// nor a deviation nor its square can then overflow when the result itself is
// finite.
struct Moments {
    int Exponent = 0; // a value is its scaled value times 2^Exponent
    double ScaledMean = 0.0;
    double Mean = 0.0;
    double Minimum = 0.0;
    double Maximum = 0.0;
    long double SumOfSquares = 0.0L; // of scaled deviations from the mean
    bool Constant = true;

    double Scaled(double value) const { return std::ldexp(value, -Exponent); }
    long double ScaledDeviation(double value) const
    {
        return static_cast<long double>(Scaled(value)) - ScaledMean;
    }
};

Moments SeriesMoments(std::span<const TSample> samples, int plotNumber)
{
    Moments moments;
    moments.Minimum = moments.Maximum = SeriesValue(samples.front(), plotNumber);
    for (const TSample& sample : samples) {
        const double value = SeriesValue(sample, plotNumber);
        moments.Minimum = std::min(moments.Minimum, value);
        moments.Maximum = std::max(moments.Maximum, value);
    }
    std::frexp(std::max(std::fabs(moments.Minimum), std::fabs(moments.Maximum)), &moments.Exponent);

    long double sum = 0.0L;
    for (const TSample& sample : samples)
        sum += moments.Scaled(SeriesValue(sample, plotNumber));
    moments.ScaledMean = static_cast<double>(sum / samples.size());
    moments.Mean = std::ldexp(moments.ScaledMean, moments.Exponent);
    // A constant series has no spread at all; summing its rounded deviations
    // could leave a tiny one and give a meaningless correlation.
    moments.Constant = moments.Minimum == moments.Maximum;
    if (!moments.Constant) {
        for (const TSample& sample : samples) {
            const long double deviation = moments.ScaledDeviation(SeriesValue(sample, plotNumber));
            moments.SumOfSquares += deviation * deviation;
        }
    }
    return moments;
}

double RootMeanSquare(const Moments& moments, std::size_t count)
{
    return std::ldexp(static_cast<double>(std::sqrt(moments.SumOfSquares / count)), moments.Exponent);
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
        // Scaled deviations on both sides: the correlation does not change
        // with the scale of either series.
        for (const TSample& sample : samples) {
            products += m.ScaledDeviation(SeriesValue(sample, MousePlot(axis)))
                        * d.ScaledDeviation(SeriesValue(sample, DisturbancePlot(axis)));
        }
        const long double r = products / std::sqrt(m.SumOfSquares * d.SumOfSquares);
        // Rounding can push a perfect correlation a hair beyond +-1.
        measures.CorrMD = static_cast<double>(std::clamp(r, -1.0L, 1.0L));
    }

    // rms_a / hypot(rms_d, rms_m), with the hypotenuse taken in units of its
    // longer side: near the largest double it would overflow by itself.
    const double longer = std::max(measures.RmsD, measures.RmsM);
    if (longer > 0.0) {
        const double hypotenuse = std::hypot(measures.RmsD / longer, measures.RmsM / longer);
        measures.Control = measures.RmsA / hypotenuse / longer;
    }
    return measures;
}
