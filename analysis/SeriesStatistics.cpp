#include "analysis/SeriesStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A long double holds the square of any double's deviation, and thousands of
// them summed, without overflow (and the smallest denormals without loss), so
// no value needs scaling near either end of the double range.
static_assert(std::numeric_limits<long double>::max_exponent >= 2 * std::numeric_limits<double>::max_exponent + 64,
              "the sums of squares need a long double of wider range than a double");

// The sums of one series in one pass. Deviations are taken from the first
// value rather than from the mean, which is not known yet: the first value
// lies within the data, so they stay of the size of the spread and the sum of
// squares keeps its precision. The squares about the mean follow exactly:
//   sum (x - mean)^2 = sum (x - x0)^2 - 2 (mean - x0) sum (x - x0) + n (mean - x0)^2
//
// One series a pass: its three sums and first value fit the x87 registers,
// where the sums of several series at once would be stored to memory and
// loaded again on every sample. Each sum adds the same terms in the same
// order either way, so the answers are the same to the last bit.
class SeriesSums {
public:
    SeriesSums(std::span<const TSample> samples, double TSample::*series)
        : first_(samples.front().*series), minimum_(first_), maximum_(first_)
    {
        // Locals, so that the loop keeps them in registers.
        const long double first = first_;
        double minimum = first_;
        double maximum = first_;
        long double sum = 0.0L;
        long double deviations = 0.0L;
        long double squares = 0.0L;
        for (const TSample& sample : samples) {
            const double value = sample.*series;
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
            sum += value;
            const long double deviation = static_cast<long double>(value) - first;
            deviations += deviation;
            squares += deviation * deviation;
        }
        minimum_ = minimum;
        maximum_ = maximum;
        sum_ = sum;
        deviations_ = deviations;
        squares_ = squares;
    }

    double First() const { return first_; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    // A constant series has no spread at all; working out its rounded
    // deviations could leave a tiny one and give a meaningless correlation.
    bool Constant() const { return minimum_ == maximum_; }
    double Mean(std::size_t count) const { return static_cast<double>(sum_ / count); }
    // The mean's distance from the first value, which the products about the
    // mean are worked out from.
    long double MeanOffset(std::size_t count) const { return static_cast<long double>(Mean(count)) - first_; }
    long double Deviations() const { return deviations_; }

    long double SquaresAboutMean(std::size_t count) const
    {
        if (Constant())
            return 0.0L;
        const long double offset = MeanOffset(count);
        const long double squares = squares_ - 2.0L * offset * deviations_ + count * offset * offset;
        return std::max(squares, 0.0L);
    }

    double RootMeanSquare(std::size_t count) const
    {
        return static_cast<double>(std::sqrt(SquaresAboutMean(count) / count));
    }

private:
    double first_;
    double minimum_;
    double maximum_;
    long double sum_ = 0.0L;
    long double deviations_ = 0.0L;
    long double squares_ = 0.0L;
};

// The sum of the products of two series' deviations from their first values,
// in a pass of its own for the reason SeriesSums gives.
long double DeviationProducts(std::span<const TSample> samples, const SeriesSums& x, double TSample::*xSeries,
                              const SeriesSums& y, double TSample::*ySeries)
{
    const long double xFirst = x.First();
    const long double yFirst = y.First();
    long double products = 0.0L;
    for (const TSample& sample : samples)
        products +=
            (static_cast<long double>(sample.*xSeries) - xFirst) * (static_cast<long double>(sample.*ySeries) - yFirst);
    return products;
}

struct AxisSeries {
    double TSample::*Angle;
    double TSample::*Disturbance;
    double TSample::*Mouse;
};

constexpr AxisSeries SeriesOf(Axis axis)
{
    return axis == Axis::X ? AxisSeries{&TSample::AngleX, &TSample::DistX, &TSample::MouseX}
                           : AxisSeries{&TSample::AngleY, &TSample::DistY, &TSample::MouseY};
}

// The field of plot number 1 to 6, in the order of a sample's fields.
double TSample::*SeriesField(int plotNumber)
{
    static constexpr double TSample::*fields[SeriesCount] = {
        &TSample::AngleX, &TSample::AngleY, &TSample::DistX, &TSample::DistY, &TSample::MouseX, &TSample::MouseY,
    };
    return fields[plotNumber - 1];
}

} // namespace

SeriesSummary SummariseSeries(std::span<const TSample> samples, int plotNumber)
{
    const SeriesSums sums(samples, SeriesField(plotNumber));
    return {sums.Mean(samples.size()), sums.RootMeanSquare(samples.size()), sums.Minimum(), sums.Maximum()};
}

AxisMeasures MeasureAxis(std::span<const TSample> samples, Axis axis)
{
    const auto [angle, disturbance, mouse] = SeriesOf(axis);
    const SeriesSums a(samples, angle);
    const SeriesSums d(samples, disturbance);
    const SeriesSums m(samples, mouse);

    const std::size_t n = samples.size();
    AxisMeasures measures;
    measures.RmsA = a.RootMeanSquare(n);
    measures.RmsD = d.RootMeanSquare(n);
    measures.RmsM = m.RootMeanSquare(n);

    if (!d.Constant() && !m.Constant()) {
        // About the means, as the squares are.
        const long double offsetD = d.MeanOffset(n);
        const long double offsetM = m.MeanOffset(n);
        const long double products = DeviationProducts(samples, d, disturbance, m, mouse);
        const long double aboutMeans =
            products - offsetD * m.Deviations() - offsetM * d.Deviations() + n * offsetD * offsetM;
        const long double r = aboutMeans / std::sqrt(m.SquaresAboutMean(n) * d.SquaresAboutMean(n));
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
