#pragma once

#include <string>
#include <string_view>

// Writes `contents` as the file `path`. A regular file, new or existing, is
// written safely: through a temporary file renamed into place, so a failure
// never leaves a partial or damaged file. An existing file that is not a
// regular one (/dev/stdout, a named pipe) cannot be replaced by a rename, and is
// written directly.
// Throws DataFileError naming the file and the failure.
void WriteOutputFile(const std::string& path, std::string_view contents);

// Whether anything exists at `path` (a dangling symbolic link counts).
bool PathExists(const std::string& path);
