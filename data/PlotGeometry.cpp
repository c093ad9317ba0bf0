#include "data/PlotGeometry.h"

#include "core/Arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// A deviation can be arbitrarily large (a value of 1e300 in a file is legal),
// but raster engines work in fixed point and misdraw, or spend ages, on
// coordinates far beyond the image. Any dot centred more than this far outside
// the client area is invisible anyway (the dot and its 2-pixel pen reach at most
// 2 pixels from its centre), so it is pulled in to that distance: the visible
// picture is unchanged and every coordinate stays small. Inside the range nothing
// is clipped, so large deviations still run into the neighbouring bands.
int64_t OffscreenMargin(int height)
{
    return std::max<int64_t>(height, 16);
}

// The y of a dot's centre for an offset of dy pixels above the centre line.
int DotY(int64_t centre, int64_t dy, int height)
{
    const int64_t margin = OffscreenMargin(height);
    // Keep room for the rectangle's +-1 around the centre within int.
    const int64_t top = std::max<int64_t>(-margin, std::numeric_limits<int>::min() + 1);
    const int64_t bottom =
        std::min<int64_t>(int64_t{height} + margin, std::numeric_limits<int>::max() - 1);
    // Round saturates at the int64 limits; bound dy first so centre - dy cannot overflow.
    constexpr int64_t far = int64_t{1} << 40;
    dy = std::clamp(dy, -far, far);
    return static_cast<int>(std::clamp(centre - dy, top, bottom));
}

// The column of sample e of a data set of runLength samples.
int Column(int width, int64_t e, int64_t runLength)
{
    const long double x = static_cast<long double>(width) * e / runLength;
    return static_cast<int>(Round(x)); // 0 .. width, since e < runLength
}

// The y of a value in a band whose series has the given mean; nothing for a
// value that is not a number.
std::optional<int> ValueY(double value, double mean, int centre, int height)
{
    const long double offset = (static_cast<long double>(value) - mean) * PlotPixelsPerUnit;
    // Not a number has no place on the plot; infinities go off-screen.
    if (std::isnan(offset))
        return std::nullopt;
    return DotY(centre, Round(offset), height);
}

// The mean as a running sum kept as a double after every addition, the
// intermediate results formed at extended precision.
double SeriesMean(std::span<const TSample> samples, int plotNumber)
{
    double sum = 0.0;
    for (const TSample& sample : samples)
        sum = static_cast<double>(static_cast<long double>(sum) + SeriesValue(sample, plotNumber));
    return static_cast<double>(static_cast<long double>(sum) / samples.size());
}

} // namespace

int SelectedPlotCount(const TPlotSet& plotSet)
{
    int count = 0;
    for (int p = 1; p <= SeriesCount; ++p)
        count += plotSet.test(p) ? 1 : 0;
    return count;
}

PlotGeometry ComputePlotGeometry(const TPlotSet& plotSet, std::span<const TSample> samples,
                                 const TPlotColours& plotColours, int width, int height)
{
    PlotGeometry geometry;
    geometry.Width = std::max(width, 0);
    geometry.Height = std::max(height, 0);

    const int k = SelectedPlotCount(plotSet);
    if (k == 0)
        return geometry;
    geometry.Band = geometry.Height / k;

    // The columns are the same for every series: work them out once.
    const auto runLength = static_cast<int64_t>(samples.size());
    std::vector<int> columns(samples.size() > 1 ? samples.size() : 0);
    for (int64_t e = 1; e < runLength; ++e)
        columns[e] = Column(geometry.Width, e, runLength);

    int b = 0;
    for (int p = 1; p <= SeriesCount; ++p) {
        if (!plotSet.test(p))
            continue;
        PlotBand band;
        band.PlotNumber = p;
        band.SeriesColour = plotColours[p];
        band.Centre = static_cast<int>(int64_t{geometry.Band} / 2 + int64_t{b} * geometry.Band);
        // An empty data set has no mean: it shows its centre lines only.
        if (!samples.empty()) {
            band.Mean = SeriesMean(samples, p);
            band.Dots.reserve(samples.size() - 1);
            for (int64_t e = 1; e < runLength; ++e) {
                const std::optional<int> y =
                    ValueY(SeriesValue(samples[e], p), band.Mean, band.Centre, geometry.Height);
                if (y)
                    band.Dots.push_back({static_cast<int>(e), columns[e], *y});
            }
        }
        geometry.Bands.push_back(std::move(band));
        ++b;
    }
    return geometry;
}

PlotLine ComputePlotLine(const PlotGeometry& geometry, const PlotBand& band,
                         std::span<const double> values, Colour colour, int penWidth)
{
    PlotLine line{colour, penWidth, {}};
    const auto runLength = static_cast<int64_t>(values.size());
    line.Points.reserve(values.size() > 1 ? values.size() - 1 : 0);
    for (int64_t e = 1; e < runLength; ++e) {
        const std::optional<int> y = ValueY(values[e], band.Mean, band.Centre, geometry.Height);
        if (y)
            line.Points.push_back({static_cast<int>(e), Column(geometry.Width, e, runLength), *y});
    }
    return line;
}
