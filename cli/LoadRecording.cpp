/*
 * Turns a data file into a Recording for the commands, saying what went wrong through Complain
 * instead of throwing, and builds the message given when no frame rate is known. Each
 * LoadRecording call reads through its own local PosixFileSystem.
 */
#include "cli/LoadRecording.h"

#include "cli/Messages.h"
#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "data/ReadRunSidecar.h"

#include <filesystem>
#include <ostream>

std::optional<Recording> LoadRecording(const std::string& file, std::ostream& err, SampleLines* lines)
{
    std::optional<Recording> recording;
    // Only DataFileError is caught here. Any other exception, such as running out of memory, goes
    // on to the caller.
    try {
        PosixFileSystem fileSystem;
        recording = ReadRecording(file, fileSystem, lines);
    } catch (const DataFileError& error) {
        Complain(err, file, error.Message());
        return std::nullopt;
    }
    // Reached only with a recording, since a failed read has already returned. A sidecar problem
    // is reported, but the recording is still returned, so the command goes on with the samples
    // alone.
    if (recording->SidecarProblem)
        Complain(err, file, *recording->SidecarProblem + "; the file is read without it");
    return recording;
}

std::string NoFrameRateMessage(const std::string& file)
{
    // Only the sidecar's own name: where it goes is said by "beside the file".
    const std::string name = std::filesystem::path(RunSidecarPath(file)).filename().string();
    return "no frame rate known: give it with --fps F, or keep the run's sidecar "
           + QuotedForMessage(name) + " beside the file";
}
