/*
 * Writes each run as a new data file plus a sidecar in the folder. It picks the run number by
 * scanning the folder's entries, and scans again for a fresh number whenever the create-as-new
 * commit finds the name taken. lastRun_ carries the number across calls, so a run gets one even
 * with no folder or a failed save. A DataFileError or std::exception raised while saving ends as
 * text in ArchivedRun.
 */
#include "experiment/RunArchive.h"

#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/ReadRunSidecar.h"
#include "data/SaveFileSafely.h"
#include "data/WriteDataFile.h"
#include "experiment/RunFileNames.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> EntriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep directory failures from throwing; the loop stops at the first
    // one and it is reported below.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    if (error)
        throw DataFileError("Cannot read the data folder '" + folder.string() + "': " + error.message());
    return names;
}

// Checked only after a failed try, so up to 101 names are tried before giving up.
constexpr int MaxAttempts = 100;

// False when something already has the name.
bool SaveAsNew(const std::string& path, std::string_view contents, FileSystem& fileSystem)
{
    SafeFileWriter writer(path, fileSystem);
    writer.Write(contents);
    return writer.CommitAsNew();
}

} // namespace

RunArchive::RunArchive(std::string folder, std::optional<std::string> participant,
                       std::optional<std::string> session)
    : folder_(std::move(folder)), prefix_(RunFilePrefix(participant, session))
{
}

ArchivedRun RunArchive::Save(std::span<const TSample> samples, RunSidecar sidecar)
{
    // A run that cannot be saved still has a number for Save Data to name it by.
    ArchivedRun archived;
    // Without a folder the number is one past the last run; with one it is replaced by the
    // folder's scan below.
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
        // take that name meanwhile, the run takes the next one: no file is
        // ever replaced.
        const std::string data = DataFileText(samples);
        PosixFileSystem fileSystem;
        std::string name;
        std::string path;
        for (int attempt = 0;; ++attempt) {
            archived.Run = NextRunNumber(EntriesOf(folder), prefix_);
            name = RunFileName(prefix_, archived.Run);
            path = (folder / name).string();
            if (SaveAsNew(path, data, fileSystem))
                break;
            if (attempt == MaxAttempts)
                throw CannotSaveError(path, "no free run number in the data folder");
        }
        sidecar.Run = archived.Run;
        // The data file is already written when this fails, so the run reports an error with no
        // FileName while its number stays taken.
        if (!SaveAsNew(RunSidecarPath(path), RunSidecarText(sidecar), fileSystem))
            throw CannotSaveError(RunSidecarPath(path), "a file of that name appeared meanwhile");
        archived.FileName = name;
    } catch (const DataFileError& error) {
        archived.Error = error.Message();
    } catch (const std::exception& error) {
        archived.Error = std::string("Cannot save the run: ") + error.what();
    }
    lastRun_ = archived.Run;
    return archived;
}
