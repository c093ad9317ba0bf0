#pragma once

#include "experiment/PhotodiodePatch.h"
#include "protocol/ProtocolResume.h"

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
    std::string Pacing = "hybrid"; // the frame wait in use
    // The generator's word at start-up; nothing: 0.
    std::optional<uint32_t> Seed;
    // The protocol the session runs, from the row it continues at; nothing:
    // the experimenter sets up each run on the panel.
    std::optional<ProtocolStart> Protocol;
    // The program's arguments as it was started, its name first: how to go on
    // with a protocol's session that ended early.
    std::vector<std::string> CommandLine;
    // The square for a photodiode in a corner of the stage; nothing: none.
    std::optional<PhotodiodePatch> Photodiode;
};
