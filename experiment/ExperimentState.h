#pragma once

#include "core/Colour.h"
#include "core/PlotSet.h"
#include "core/Sample.h"
#include "data/RunSidecar.h"
#include "experiment/RunLength.h"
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
};

// Where the current data set came from: what Save Data's dialog names, and the
// description it writes beside the file.
struct DataSetOrigin {
    std::string Description; // "run 3", "viewed file short.nck"; empty before any
    std::optional<RunSidecar> Sidecar;
};

// The whole experiment: the one piece of mutable state the program has.
// Angles are in radians, screen values in pixels of the client area.
struct ExperimentState {
    int16_t RunState = rsReset;
    int32_t FrameRate = 450;   // tenths of frames per second, 150..600
    int32_t RunLength = RunLengthFor(FrameRate); // samples a run records
    int32_t SampleCount = 0;   // samples recorded so far in the current run
    // Samples[0 .. DataCount) is the current data set: what Save Data writes.
    // 0 until something has been recorded or loaded.
    int32_t DataCount = 0;
    SampleBuffer Samples{};
    DataSetOrigin Origin;

    StimulusState Stimulus;
    AxisSettings Axes;

    TPlotSet PlotSet;
    std::array<Colour, SeriesCount + 1> PlotColours{}; // indexed 1..6

    int64_t LastTick = 0;
    int64_t TickFrequency = 1;
};
