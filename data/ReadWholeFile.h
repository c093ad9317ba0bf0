#pragma once

#include <cstddef>
#include <string>

class FileSystem;

// Far more than any data set takes as text, so that a file of any size can be
// refused before it fills the memory.
constexpr std::size_t WholeFileLimit = 8 * 1024 * 1024;

// The whole contents of the regular file at `path`, read as FileSource reads:
// opened read-only and without blocking, refused unless it is a regular file,
// and only the bytes it held when opened.
// Throws FileReadError naming the file and the system's reason when it cannot
// be opened or read, or "'<path>' is larger than 8 MB" when it holds more
// than `limit` bytes; DataFileError when the memory runs out.
std::string ReadWholeFile(const std::string& path, std::size_t limit = WholeFileLimit);
// The same, opened through `fileSystem`.
std::string ReadWholeFile(const std::string& path, std::size_t limit, FileSystem& fileSystem);
