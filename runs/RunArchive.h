#pragma once

#include "core/Sample.h"
#include "data/RunSidecar.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

// What became of a run handed to the archive.
struct ArchivedRun {
    int Run = 0;          // the run's number in its folder
    std::string FileName; // "sub-P07_ses-2_run-03.nck"; empty when not saved
    std::optional<std::string> Error; // why it could not be saved
};

class FileSystem;

// Saves each run of a session by itself, as the next numbered ".nck" file of
// the data folder with its sidecar beside it, so that no run is lost and no
// file is ever replaced. The two are published together or not at all: both
// are written and flushed before either is renamed into place, the sidecar
// first and the run file last, so that a run file is never seen without its
// sidecar; the folder is flushed after each.
class RunArchive {
public:
    // Through the real file system.
    RunArchive(std::string folder, std::optional<std::string> participant,
               std::optional<std::string> session);
    // Through `fileSystem`, which must outlive the archive.
    RunArchive(std::string folder, std::optional<std::string> participant,
               std::optional<std::string> session, FileSystem& fileSystem);
    ~RunArchive();
    RunArchive(RunArchive&&) noexcept;
    RunArchive& operator=(RunArchive&&) noexcept;

    // Without a folder nothing is written; runs are still numbered.
    bool Enabled() const { return !folder_.empty(); }

    // Creates the folder if it is missing, takes the next free run number for
    // this participant and session, sets it in the sidecar and writes both
    // files. A failure is returned, not thrown: the caller still holds the run.
    ArchivedRun Save(std::span<const TSample> samples, RunSidecar sidecar);

    // The sidecar of the run saved as `fileName` replaced by `sidecar` (an
    // answer given after the run), as durably as Save writes it: a reader
    // sees the old sidecar or the new one, never a part of either, and the
    // run file stays as it is. What went wrong, or nothing.
    std::optional<std::string> Rewrite(const std::string& fileName, const RunSidecar& sidecar);

private:
    std::unique_ptr<FileSystem> ownFileSystem_; // when none was given
    FileSystem* fileSystem_;
    std::string folder_;
    std::string prefix_;
    int lastRun_ = 0; // numbers runs when the folder cannot say
};
