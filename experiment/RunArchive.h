#pragma once

#include "core/Sample.h"
#include "data/RunSidecar.h"

#include <optional>
#include <span>
#include <string>

// What became of a run handed to the archive.
struct ArchivedRun {
    int Run = 0;          // the run's number in its folder
    std::string FileName; // "sub-P07_ses-2_run-03.nck"; empty when not saved
    std::optional<std::string> Error; // why it could not be saved
};

// Saves each run of a session by itself, as the next numbered ".nck" file of
// the data folder with its sidecar beside it, both through the safe save, so
// that no run is lost and no file is ever replaced.
class RunArchive {
public:
    RunArchive(std::string folder, std::optional<std::string> participant,
               std::optional<std::string> session);

    // Without a folder nothing is written; runs are still numbered.
    bool Enabled() const { return !folder_.empty(); }

    // Creates the folder if it is missing, takes the next free run number for
    // this participant and session, sets it in the sidecar and writes both
    // files. A failure is returned, not thrown: the caller still holds the run.
    ArchivedRun Save(std::span<const TSample> samples, RunSidecar sidecar);

private:
    std::string folder_;
    std::string prefix_;
    int lastRun_ = 0; // numbers runs when the folder cannot say
};
