#pragma once

#include <string>

// The whole contents of the file at `path`, opened read-only so that archived,
// read-only files can be read too.
// Throws DataFileError naming the file and the system's reason when it cannot
// be opened or read.
std::string ReadWholeFile(const std::string& path);
