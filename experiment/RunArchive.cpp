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
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    if (error)
        throw DataFileError("Cannot read the data folder '" + folder.string() + "': " + error.message());
    return names;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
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

        archived.Run = NextRunNumber(EntriesOf(folder), prefix_);
        const std::string name = RunFileName(prefix_, archived.Run);
        const std::string path = (folder / name).string();
        const std::string sidecarPath = RunSidecarPath(path);
        // The number is one past every run file there; a file that appeared
        // since (another program saving into the same folder) is not replaced.
        if (Exists(path) || Exists(sidecarPath))
            throw CannotSaveError(path, "a file of that name appeared meanwhile");

        sidecar.Run = archived.Run;
        PosixFileSystem fileSystem;
        SaveFileSafely(path, DataFileText(samples), fileSystem);
        SaveFileSafely(sidecarPath, RunSidecarText(sidecar), fileSystem);
        archived.FileName = name;
    } catch (const DataFileError& error) {
        archived.Error = error.Message();
    } catch (const std::exception& error) {
        archived.Error = std::string("Cannot save the run: ") + error.what();
    }
    lastRun_ = archived.Run;
    return archived;
}
