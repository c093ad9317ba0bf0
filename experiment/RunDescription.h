#pragma once

#include "data/RunSidecar.h"
#include "experiment/ResponseRecorder.h"
#include "experiment/CubeSize.h"
#include "experiment/RunTiming.h"
#include "experiment/SessionSettings.h"
#include "stimulus/DisturbanceClock.h"
#include "stimulus/StimulusState.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What only the window knows about the stage a run is shown on.
struct StageFacts {
    int OuterWidth = 0;                // the window's width with its frame
    std::optional<double> RefreshRate; // Hz, when the screen says
    // How the window times each frame's showing (`shown_method`); nothing
    // when it does not.
    std::optional<std::string> ShownMethod{};
};

// What a run was set to as its first frame began.
struct RunStart {
    std::string RunId;   // names the run in its journal and its sidecar
    std::string Started; // local time, ISO 8601 with the offset
    AxisSettings Axes;
    double Slowing = 0.0; // the per-frame definition's, whatever the clock
    DisturbanceClock DistClock = DisturbanceClock::Frame;
    RunSidecarGenerator Generator;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int32_t FrameRate = 0; // tenths of frames per second
    int32_t RunLength = 0; // samples it was to record
    std::vector<std::string> Responses; // the keys that count; none: keys are ignored
    CubeSizing Cube;
};

// A run that is over.
struct EndedRun {
    RunStart Start;
    int32_t Recorded = 0; // samples
    std::optional<RunReport> Timing;
    // The start of each of its frames, in counts of the timing's clock.
    std::span<const int64_t> FrameStarts;
    // The presses and releases of the run's responses, timed on the same clock.
    std::span<const ResponseEvent> Events;
    // When each frame had been shown, on the frame starts' clock, as far as
    // the window told.
    std::span<const int64_t> Shown{};
};

// The description saved beside the run's samples: how it was set up, the
// stage and session it ran in, how well it kept time, and when each sample's
// frame began, and the keys that counted with every press and release of them
// (timed once the frame starts are known). The run's number is the archive's
// to give.
RunSidecar DescribeRun(const EndedRun& run, const StageFacts& stage, const SessionSettings& session);
