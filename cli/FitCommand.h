#pragma once

#include "analysis/AxisModelFit.h"
#include "cli/LoadRecording.h"

#include <iosfwd>
#include <optional>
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

// What a file without a frame rate is told, with how to give one.
std::string NoFrameRateMessage(const std::string& file);
