#pragma once

#include "experiment/Colour.h"
#include "experiment/Sample.h"
#include "stimulus/PathPoint.h"

#include <array>
#include <bitset>
#include <cstdint>

// RunState codes. Code 4 is never set; any value not listed does nothing.
enum : int16_t {
    rsReset = 0,
    rsRunning = 1,
    rsViewRequested = 2,
    rsSaveRequested = 3,
    rsPreview = 5,
    rsViewing = 6,
};

// Plot numbers 1..6 in the set; bit 0 is unused.
using TPlotSet = std::bitset<SeriesCount + 1>;

// The whole experiment: the one piece of mutable state the program has.
// Angles are in radians, screen values in pixels of the client area.
struct ExperimentState {
    int16_t RunState = rsReset;
    int32_t FrameRate = 450;   // tenths of frames per second, 150..600
    int32_t RunLength = 2700;  // samples a run records
    int32_t SampleCount = 0;   // samples recorded so far in the current run
    // Samples[0 .. DataCount) is the current data set: what Save Data writes.
    // 0 until something has been recorded or loaded.
    int32_t DataCount = 0;
    SampleBuffer Samples{};

    double AngleX = 0.0;
    double AngleY = 0.0;
    double MouseX = 0.0;
    double MouseY = 0.0;
    double SetX = 0.0;
    double SetY = 0.0;
    bool ControlX = false;
    bool ControlY = false;
    bool DisturbX = false;
    bool DisturbY = false;

    double DistX1 = 0.0, DistX2 = 0.0, DistX3 = 0.0;
    double DistY1 = 0.0, DistY2 = 0.0, DistY3 = 0.0;
    double Slowing = 60.0;

    TPlotSet PlotSet;
    std::array<Colour, SeriesCount + 1> PlotColours{}; // indexed 1..6

    TCubePath CubePath{};
    TScreenPath ScreenPath{};

    int64_t LastTick = 0;
    int64_t TickFrequency = 1;

    uint32_t NoiseSeed = 0;
};
