#pragma once

#include "core/Sample.h"

#include <optional>
#include <span>

// A series' summary for `info`. The standard deviation is the population one
// (the root mean square deviation from the mean, dividing by N), so it equals
// the rms measures of `stats` and is defined for a single sample.
struct SeriesSummary {
    double Mean = 0.0;
    double StandardDeviation = 0.0;
    double Minimum = 0.0;
    double Maximum = 0.0;
};

// `samples` must not be empty (a data file always holds at least one sample).
SeriesSummary SummariseSeries(std::span<const TSample> samples, int plotNumber);

enum class Axis { X, Y };

// The tracking measures of one axis: a = angle, d = disturbance, m = mouse.
// A measure that is undefined for the data is left empty: corr_md when m or d
// is constant, control when d and m are both constant.
struct AxisMeasures {
    double RmsA = 0.0;
    double RmsD = 0.0;
    double RmsM = 0.0;
    std::optional<double> CorrMD;
    std::optional<double> Control;
};

AxisMeasures MeasureAxis(std::span<const TSample> samples, Axis axis);
