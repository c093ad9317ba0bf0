#pragma once

#include "cli/ControlModelFit.h"
#include "cli/Recording.h"
#include "cli/SeriesStatistics.h"

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct FitRequest {
    std::vector<std::string> Files;
    bool Csv = false;
    std::optional<double> Fps; // overrides the sidecars' frame rates
    double MaxDelayMs = 500.0;
};

// The control model fitted to each axis of each file, as a table or as CSV.
// A file whose frame rate is unknown is an error; the others are still fitted.
int FitCommand(const FitRequest& request, std::ostream& out, std::ostream& err);

// The model fitted to one axis's mouse and disturbance series; nothing when
// the mouse series is constant.
std::optional<ControlModelFit> FitAxis(std::span<const TSample> samples, Axis axis,
                                       double frameRate, double maxDelayMs);

// The fitted model's mouse series for that axis.
std::vector<double> AxisModel(std::span<const TSample> samples, Axis axis,
                              const ControlModelFit& fit, double frameRate);

// What a file without a frame rate is told, with how to give one.
std::string NoFrameRateMessage(const std::string& file);
