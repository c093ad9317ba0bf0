#pragma once

#include "cli/ExitCode.h"
#include "cli/PerFile.h"
#include "data/Recording.h"

#include <algorithm>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Reads a recording for a command. A bad data file is reported on `err` as
// "necker-data: FILE: MESSAGE" and gives nothing. A sidecar that cannot be
// used is reported the same way and left out: the samples still serve.
std::optional<Recording> LoadRecording(const std::string& file, std::ostream& err);

// Runs `work`, which takes a Recording and returns an exit code, on each file
// in turn: one that cannot be read is reported and left out, running out of
// memory on one is a problem of that file (see ForOneFile). Returns the worst
// exit code.
template <class Work>
int ForEachRecording(const std::vector<std::string>& files, std::ostream& err, Work&& work)
{
    int exitCode = ExitSuccess;
    for (const std::string& file : files) {
        const int fileExit = ForOneFile(file, err, [&]() -> int {
            const std::optional<Recording> recording = LoadRecording(file, err);
            return recording ? work(*recording) : ExitDataProblem;
        });
        exitCode = std::max(exitCode, fileExit);
    }
    return exitCode;
}

// What a recording without a frame rate is told, with how to give one.
std::string NoFrameRateMessage(const std::string& file);
