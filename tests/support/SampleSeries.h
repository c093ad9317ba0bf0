#pragma once

#include "core/Colour.h"
#include "core/PlotSet.h"
#include "core/Sample.h"

#include <array>
#include <initializer_list>
#include <vector>

// A data set whose series `plotNumber` holds `values`; every other field is 0.
inline std::vector<TSample> SamplesWithSeries(int plotNumber, const std::vector<double>& values)
{
    std::vector<TSample> samples(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        SetSeriesValue(samples[i], plotNumber, values[i]);
    return samples;
}

// A data set of `count` samples whose every field is `value`.
inline std::vector<TSample> ConstantSamples(size_t count, double value)
{
    std::vector<TSample> samples(count);
    for (TSample& sample : samples)
        for (int p = 1; p <= SeriesCount; ++p)
            SetSeriesValue(sample, p, value);
    return samples;
}

// The plot numbers given, as a set.
inline TPlotSet Plots(std::initializer_list<int> numbers)
{
    TPlotSet set;
    for (int p : numbers)
        set.set(p);
    return set;
}

// The colour of each plot number, written out here so that the tests check the
// program's table rather than repeat it.
inline constexpr std::array<Colour, SeriesCount + 1> ExpectedPlotColours = {
    Colour{},            Colour{255, 0, 0}, Colour{255, 200, 0},  Colour{0, 255, 0},
    Colour{0, 255, 255}, Colour{0, 0, 255}, Colour{122, 100, 75},
};
