#pragma once

#include "data/Recording.h"

#include <cstddef>
#include <optional>
#include <string>

// The start of a run left out by --skip, where the participant is still
// taking over and the figures would not describe the tracking.
struct SkippedStart {
    std::size_t First = 0; // the first sample kept
    // Why no sample can be kept: no time to skip by, or none that late.
    std::optional<std::string> Problem;
};

// The samples of `recording` from `seconds` on (see FirstSampleAt), with
// `fps` as the frame rate where the sidecar has no frame times.
SkippedStart SkipStart(const Recording& recording, std::optional<double> fps, double seconds);
