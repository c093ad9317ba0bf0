#pragma once

#include "data/RunSidecar.h"
#include "protocol/RatingQuestion.h"
#include "core/RunLength.h"
#include "stimulus/DisturbanceClock.h"
#include "stimulus/StimulusState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything a protocol row decides about the run it sets up, for the
// experiment to carry out.
struct RunPlan {
    std::string Condition;
    bool Practice = false;
    AxisSettings Axes;       // the switches and the Set angles; mouse angles 0
    int32_t FrameRate = 450; // tenths of frames per second
    int32_t RunLength = RunLengthFor(FrameRate);
    std::optional<uint32_t> Seed;
    DisturbanceClock DistClock = DisturbanceClock::Frame; // what the disturbance counts in
    // The cube's size in degrees of visual angle; nothing: the session's.
    std::optional<double> CubeSizeDeg;
    std::string Instructions; // shown before the run; empty: DefaultInstructions
    std::vector<std::string> Responses; // the keys recorded during the run; none: keys are ignored
    RunSidecarProtocol Protocol;
    // The number of the stopped run this one runs again; nothing for a first run.
    std::optional<int32_t> RerunOf;
    // Asked after the run; nothing: the next screen follows at once.
    std::optional<RatingQuestion> Rating;

    friend bool operator==(const RunPlan&, const RunPlan&) = default;
};

// The instructions of a row that has none.
inline constexpr const char* DefaultInstructions = "When you are ready, click the mark in the middle.";

// The text the participant reads before the run.
std::string InstructionsShown(const RunPlan& plan);

// The fields of the run's description that the plan decides: condition,
// practice, seed (null without one), where the row stands in the protocol and
// the instructions shown before the run.
void DescribePlannedRun(const RunPlan& plan, RunSidecar& sidecar);

// Just before the run's first frame: with a seed, the generator's word is set
// to it and the six disturbance stages to 0, so that the run's disturbance is
// the seed's whatever ran before; without one, the generator runs on.
void SeedStimulus(const RunPlan& plan, StimulusState& stimulus);
