#pragma once

#include "data/FileSystem.h"

#include <string>
#include <string_view>

// Writes `contents` as the file `path`. A regular file, new or existing, is
// written safely: through a temporary file renamed into place, so a failure
// never leaves a partial or damaged file. An existing file that is not a
// regular one (/dev/stdout, a named pipe) cannot be replaced by a rename, and is
// written directly.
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
