#pragma once

#include "analysis/ControlModelFit.h"
#include "analysis/FitVerdict.h"
#include "analysis/SeriesStatistics.h"
#include "data/Recording.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the report says about one run, worked out from its recording alone,
// with the same measures and fit as `stats` and `fit`. Small: the samples
// are not kept.

struct AxisReview {
    Axis Which = Axis::X;
    std::optional<bool> Controlled; // nothing without a sidecar that tells
    AxisMeasures Measures;
    std::optional<ControlModelFit> Fit; // controlled (or unknown) axes whose mouse moved
    std::optional<FitVerdict> Verdict;
};

struct FrameIntervals {
    // Counts of frame intervals in bins of BinMs from 0; the last bin holds
    // every longer one.
    std::vector<std::size_t> Counts;
    double BinMs = 1.0;
    std::size_t Late = 0; // more than LateByMs beyond the frame period
    std::size_t Total = 0;
    double LateShare() const { return Total ? static_cast<double>(Late) / static_cast<double>(Total) : 0.0; }
};

// A frame counts as late when its interval exceeds the period by this much.
inline constexpr double LateByMs = 1.0;
// A run whose share of late frames is above this needs a look.
inline constexpr double LateShareLimit = 0.01;

// What the report shows of a run's sidecar; the rest of it is summarised in
// the review (flags, frame intervals) and not carried along, so that a
// study's reviews stay small.
struct RunLabels {
    std::optional<std::string> Participant;
    std::optional<std::string> Session;
    std::optional<int32_t> Run;
    std::optional<std::string> Condition;
    std::optional<bool> Practice;
};

struct RunReview {
    std::string File;
    RunLabels Sidecar; // empty without one
    bool HasSidecar = false;
    std::optional<double> FrameRate;
    std::size_t Samples = 0;
    std::size_t Used = 0; // after the skipped start
    std::vector<AxisReview> Axes; // X then Y
    std::optional<FrameIntervals> Intervals; // with measured frame times
    // Why the run needs a look, each in words; empty when it does not.
    std::vector<std::string> Flags;
};

struct ReviewOptions {
    double SkipS = 0.0;
    double MaxDelayMs = 500.0;
};

// The review of `recording`, or why there can be none (the skipped start
// leaves no sample).
struct MadeReview {
    std::optional<RunReview> Review;
    std::optional<std::string> Problem;
};
MadeReview ReviewRun(const Recording& recording, const ReviewOptions& options);

// The frame intervals of `times` (seconds) against the frame period of
// `frameRate`.
FrameIntervals MeasureFrameIntervals(const std::vector<double>& times, double frameRate);
