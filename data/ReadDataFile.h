#pragma once

#include "data/ByteSource.h"
#include "core/Sample.h"

#include <string>
#include <string_view>
#include <vector>

class FileSystem;
class SampleLines;

// The samples of a ".nck" file, all or nothing, read as the bytes arrive: the
// memory taken is the same for any input, and reading stops after the
// count's samples. Anything after the last sample is ignored, so that notes
// appended to a file by hand do not make it unreadable.
// Throws DataFileError with the message for the error box when the input is
// not a complete data file: empty ("Read beyond end of file"), a count that is
// not an integer ("'<text>' is not a valid integer value", also for a file of
// only blanks) or is outside 1 to MaxSamples, a malformed or too large number,
// or fewer fields than the count says. Running out of memory is one such
// message too.
// With `lines`, the text of each line in the window's own form is kept there.
std::vector<TSample> ParseDataFile(ByteSource& source, SampleLines* lines = nullptr);

// The same for a complete file text in memory.
std::vector<TSample> ParseDataFile(std::string_view text);

// The samples of the ".nck" file at `path`, read in chunks as FileSource
// reads: only a regular file is read, and only the bytes it held when opened.
// Throws DataFileError with the same message the window shows for that file.
std::vector<TSample> ReadDataFile(const std::string& path);
// The same, opened through `fileSystem`, keeping the lines' text in `lines`
// when given (see ParseDataFile).
std::vector<TSample> ReadDataFile(const std::string& path, FileSystem& fileSystem, SampleLines* lines = nullptr);
