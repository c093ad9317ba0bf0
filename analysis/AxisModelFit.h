#pragma once

#include "analysis/ControlModelFit.h"
#include "analysis/SeriesStatistics.h"
#include "core/Sample.h"

#include <optional>
#include <span>
#include <vector>

// The control model on a recording's axis: its mouse series against its
// disturbance series.

// The model fitted to one axis's mouse and disturbance series; nothing when
// the mouse series is constant.
std::optional<ControlModelFit> FitAxis(std::span<const TSample> samples, Axis axis,
                                       double frameRate, double maxDelayMs);

// The fitted model's mouse series for that axis.
std::vector<double> AxisModel(std::span<const TSample> samples, Axis axis,
                              const ControlModelFit& fit, double frameRate);
