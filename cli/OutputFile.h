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

// An output file written piece by piece, for output too large to hold in
// memory, with the same guarantees as WriteOutputFile: a regular file appears
// under `path` only once Finish has succeeded, through a temporary file beside
// it that is removed when the writer is dropped before that. Every call throws
// DataFileError naming the file and the failure.
class OutputFileWriter {
public:
    OutputFileWriter(std::string path, FileSystem& fileSystem);
    ~OutputFileWriter();
    OutputFileWriter(const OutputFileWriter&) = delete;
    OutputFileWriter& operator=(const OutputFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Makes the bytes durable and puts the file in place.
    void Finish();

private:
    FileSystem& fileSystem_;
    std::string path_;
    std::string temporary_; // empty when writing `path_` directly
    int handle_ = -1;       // a FileSystem handle, or a descriptor when direct
    bool open_ = false;
};

// Whether anything exists at `path` (a dangling symbolic link counts).
bool PathExists(const std::string& path);
