#pragma once

#include "data/FileSystem.h"

#include <string>
#include <string_view>

// Writes `contents` to `path` so that an existing file is never lost: the bytes
// go to a new temporary file in the same folder, which is flushed to disk,
// closed and only then renamed over `path`. When any step fails, the temporary
// file is removed, `path` is left exactly as it was, and DataFileError is
// thrown naming the file and the failure ("Disk full", "File access denied"...).
void SaveFileSafely(const std::string& path, std::string_view contents, FileSystem& fileSystem);
