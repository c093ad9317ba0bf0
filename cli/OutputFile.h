#pragma once

#include "data/FileSystem.h"

#include <string>
#include <string_view>

// Writes `contents` as the file `path` the way the window saves: a regular
// file is replaced safely, keeping its permissions, owner and any symbolic
// link to it; a device or a pipe (/dev/stdout) is written directly. See
// SaveFileSafely.
// Throws DataFileError naming the file and the failure.
void WriteOutputFile(const std::string& path, std::string_view contents);

// Whether anything exists at `path` (a dangling symbolic link counts).
bool PathExists(const std::string& path);
