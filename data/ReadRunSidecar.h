#pragma once

#include "data/RunSidecar.h"

#include <cstddef>
#include <optional>
#include <string>

class FileSystem;

// Where the sidecar of a ".nck" file lies: beside it, under the same name with
// the extension replaced by ".json" ("data/p01.nck" gives "data/p01.json").
std::string RunSidecarPath(const std::string& dataFile);

// A sidecar of the window's is about 100 kB for the longest run; anything far
// beyond that is not one, and is refused before it is read.
inline constexpr std::size_t MaxRunSidecarBytes = 4 * 1024 * 1024;

// The sidecar of the ".nck" file at `dataFile`, or nothing when there is none.
// Throws DataFileError naming the sidecar and saying why it cannot be used:
// it cannot be opened or read, is not a regular file, is larger than
// MaxRunSidecarBytes, or is not a valid sidecar (see ParseRunSidecar). It does
// not check `samples` against the data file: the caller has read that.
std::optional<RunSidecar> ReadRunSidecar(const std::string& dataFile);
// The same, opened through `fileSystem`.
std::optional<RunSidecar> ReadRunSidecar(const std::string& dataFile, FileSystem& fileSystem);
