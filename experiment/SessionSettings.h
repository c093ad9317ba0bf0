#pragma once

#include "experiment/DisplayFacts.h"
#include "experiment/PhotodiodePatch.h"
#include "protocol/ProtocolResume.h"
#include "stimulus/DisturbanceClock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the experimenter said about the session when the program started.
struct SessionSettings {
    std::optional<std::string> Participant; // letters and digits
    std::optional<std::string> Session;
    // Where every run is saved by itself the moment it ends. Empty: runs are
    // kept in memory only (tests and benchmarks that must not write).
    std::string DataDirectory;
    std::string ProgramVersion;
    std::string Pacing = "hybrid"; // the frame wait in use: hybrid, spin or display
    // The generator's word at start-up; nothing: 0.
    std::optional<uint32_t> Seed;
    // What the disturbance of the panel's runs and preview counts in; a
    // protocol's rows say their own.
    DisturbanceClock DistClock = DisturbanceClock::Frame;
    // The protocol the session runs, from the row it continues at; nothing:
    // the experimenter sets up each run on the panel.
    std::optional<ProtocolStart> Protocol;
    // The program's arguments as it was started, its name first: how to go on
    // with a protocol's session that ended early.
    std::vector<std::string> CommandLine;
    // The square for a photodiode in a corner of the stage; nothing: none.
    std::optional<PhotodiodePatch> Photodiode;
    // The keys recorded during a run set up from the panel (a protocol's rows
    // name their own); none: keys are ignored.
    std::vector<std::string> Responses;
    // The participant's screen: its number or name (--screen); nothing: the
    // window system's choice. What it is comes once the window system is up.
    std::optional<std::string> Screen;
    std::optional<DisplayFacts> Display;
    // The screen's width and the viewing distance, from which sizes in
    // degrees become pixels; the cube's size in degrees (a protocol row may
    // set its own); its lines antialiased at sub-pixel precision.
    std::optional<ViewingGeometry> Viewing;
    std::optional<double> CubeSizeDeg;
    bool Antialias = false;
};
