#pragma once

#include "core/Colour.h"
#include "core/PlotSet.h"
#include "core/Sample.h"
#include "experiment/DataSet.h"
#include "core/RunLength.h"
#include "stimulus/DisturbanceClock.h"
#include "stimulus/StimulusState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// RunState codes. Code 4 is never set; any value not listed does nothing.
enum : int16_t {
    rsReset = 0,
    rsRunning = 1,
    rsViewRequested = 2,
    rsSaveRequested = 3,
    rsPreview = 5,
    rsViewing = 6,
    // A protocol's screen is up between runs: the frames leave the stage alone.
    rsParticipantScreen = 7,
};

// The whole experiment: the one piece of mutable state the program has.
// Angles are in radians, screen values in pixels of the client area.
struct ExperimentState {
    int16_t RunState = rsReset;
    int32_t FrameRate = 450;   // tenths of frames per second, 150..600
    int32_t RunLength = RunLengthFor(FrameRate); // samples a run records
    int32_t SampleCount = 0;   // samples recorded so far in the current run
    DataSet Data;              // a run records into it from its first sample

    StimulusState Stimulus;
    // What the disturbance counts in: the session's, or the protocol row's
    // during its run. With FrameRate it sets the stimulus's pace.
    DisturbanceClock DistClock = DisturbanceClock::Frame;
    AxisSettings Axes;

    TPlotSet PlotSet;
    std::array<Colour, SeriesCount + 1> PlotColours{}; // indexed 1..6

    int64_t TickFrequency = 1; // counts per second of the frame clock
};
