/*
 * Implements RunArchive. Save numbers each run from the folder's entries and publishes its sidecar
 * and run file as a new pair, trying again with a fresh number when the pair could not be placed.
 * Rewrite replaces one run's sidecar through SaveFileSafely. Both work through fileSystem_, which
 * is either the owned real file system or one borrowed from the caller. lastRun_ holds the last
 * number given out, so a run is still numbered when the archive is disabled or the folder cannot
 * be read. Failures come back as messages in the result rather than as exceptions.
 */
#include "runs/RunArchive.h"

#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "data/ReadRunSidecar.h"
#include "data/SaveFileSafely.h"
#include "data/WriteDataFile.h"
#include "runs/RunFileNames.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Turns a listing error code into a DataFileError, which Save catches and reports in
// ArchivedRun::Error.
std::vector<std::string> EntriesOf(const std::string& folder, FileSystem& fileSystem)
{
    std::vector<std::string> names;
    if (const int error = fileSystem.ListFolder(folder, names); error != 0) {
        throw DataFileError("Cannot read the data folder " + QuotedForMessage(folder) + ": "
                            + std::generic_category().message(error));
    }
    return names;
}

// With attempt counting from 0 and the check made after a failed placement, Save makes 101
// attempts before giving up.
constexpr int MaxAttempts = 100;

} // namespace

RunArchive::RunArchive(std::string folder, std::optional<std::string> participant,
                       std::optional<std::string> session)
    : ownFileSystem_(std::make_unique<PosixFileSystem>()), fileSystem_(ownFileSystem_.get()),
      folder_(std::move(folder)), prefix_(RunFilePrefix(participant, session))
{
}

RunArchive::RunArchive(std::string folder, std::optional<std::string> participant,
                       std::optional<std::string> session, FileSystem& fileSystem)
    : fileSystem_(&fileSystem), folder_(std::move(folder)), prefix_(RunFilePrefix(participant, session))
{
}

RunArchive::~RunArchive() = default;
RunArchive::RunArchive(RunArchive&&) noexcept = default;
RunArchive& RunArchive::operator=(RunArchive&&) noexcept = default;

ArchivedRun RunArchive::Save(std::span<const TSample> samples, RunSidecar sidecar)
{
    // A run that cannot be saved still has a number for Save Data to name it by.
    ArchivedRun archived;
    // Provisional number, kept when disabled or when a failure comes before the folder is read:
    // for example, lastRun_ 3 gives run 4.
    archived.Run = lastRun_ + 1;
    if (!Enabled()) {
        lastRun_ = archived.Run;
        return archived;
    }
    try {
        const fs::path folder(folder_);
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            throw DataFileError("Cannot make the data folder '" + folder_ + "': " + error.message());

        // The number is one past every run file there. Should another program
        // take either name meanwhile, the run takes the next one: no file is
        // ever replaced.
        const std::string data = DataFileText(samples);
        for (int attempt = 0;; ++attempt) {
            // The folder is read again on each attempt, so a number another program took since the
            // last try is passed over.
            archived.Run = NextRunNumber(EntriesOf(folder_, *fileSystem_), prefix_);
            const std::string name = RunFileName(prefix_, archived.Run);
            const std::string path = (folder / name).string();
            sidecar.Run = archived.Run;
            const std::string description = RunSidecarText(sidecar);
            // The run file last: whoever sees it finds its sidecar beside it.
            if (SaveFilePairAsNew({RunSidecarPath(path), description}, {path, data}, *fileSystem_)) {
                archived.FileName = name;
                break;
            }
            if (attempt == MaxAttempts)
                throw CannotSaveError(path, "no free run number in the data folder");
        }
    } catch (const DataFileError& error) {
        archived.Error = error.Message();
    } catch (const std::exception& error) {
        archived.Error = std::string("Cannot save the run: ") + error.what();
    }
    // Set even on failure, so a later run that cannot read its folder still gets a higher number
    // than this one.
    lastRun_ = archived.Run;
    return archived;
}

std::optional<std::string> RunArchive::Rewrite(const std::string& fileName, const RunSidecar& sidecar)
{
    // A disabled archive wrote no sidecar, so there is nothing to rewrite and nothing is reported.
    if (!Enabled())
        return std::nullopt;
    try {
        SaveFileSafely(RunSidecarPath((fs::path(folder_) / fileName).string()), RunSidecarText(sidecar),
                       *fileSystem_);
    } catch (const DataFileError& error) {
        return error.Message();
    }
    return std::nullopt;
}
