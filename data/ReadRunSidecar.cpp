#include "data/ReadRunSidecar.h"

#include "data/DataFileError.h"
#include "data/FileSource.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "data/ReadWholeFile.h"

#include <filesystem>

namespace {

[[noreturn]] void Unusable(const std::string& path, const std::string& why)
{
    throw DataFileError("The run sidecar " + QuotedForMessage(path) + " cannot be used: " + why);
}

// The whole file, or nothing when it does not exist. It is read as every small
// file is (see ReadWholeFile): only a regular file, opened without blocking,
// so that a named pipe or a device under the sidecar's name can neither
// stall nor flood the reader, and only up to MaxRunSidecarBytes.
std::optional<std::string> ReadSidecarText(const std::string& path, FileSystem& fileSystem)
{
    try {
        return ReadWholeFile(path, MaxRunSidecarBytes, fileSystem);
    } catch (const FileReadError& error) {
        switch (error.WhatFailed()) {
        case FileReadError::Cause::Missing:
            return std::nullopt;
        case FileReadError::Cause::CannotOpen:
            Unusable(path, "cannot open it: " + error.Reason());
        case FileReadError::Cause::CannotRead:
            Unusable(path, "cannot read it: " + error.Reason());
        case FileReadError::Cause::NotRegular:
            Unusable(path, "not a regular file");
        case FileReadError::Cause::TooLarge:
            Unusable(path, "larger than " + std::to_string(MaxRunSidecarBytes / (1024 * 1024))
                               + " MB, far more than a sidecar holds");
        }
        throw;
    }
}

} // namespace

std::string RunSidecarPath(const std::string& dataFile)
{
    return std::filesystem::path(dataFile).replace_extension(".json").string();
}

std::optional<RunSidecar> ReadRunSidecar(const std::string& dataFile)
{
    PosixFileSystem fileSystem;
    return ReadRunSidecar(dataFile, fileSystem);
}

std::optional<RunSidecar> ReadRunSidecar(const std::string& dataFile, FileSystem& fileSystem)
{
    const std::string path = RunSidecarPath(dataFile);
    // A data file named "x.json" would otherwise be its own sidecar.
    if (path == dataFile)
        return std::nullopt;
    const std::optional<std::string> text = ReadSidecarText(path, fileSystem);
    if (!text)
        return std::nullopt;
    try {
        return ParseRunSidecar(*text);
    } catch (const DataFileError& error) {
        Unusable(path, error.what());
    }
}
