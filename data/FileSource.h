#pragma once

#include "data/ByteSource.h"
#include "data/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>

// A regular file read in fixed-size chunks, so that reading it takes the same
// memory whatever its size.
//
// It is opened without blocking and checked before anything is read: a FIFO,
// a device such as /dev/zero, a directory or a socket is refused, so that
// nothing can make a read wait for ever or go on without end. Only the bytes
// the file held when it was opened are read, so a file that is still being
// written ends too.
class FileSource : public ByteSource {
public:
    static constexpr std::size_t ChunkSize = 64 * 1024;

    // Throws DataFileError: "Cannot open '<path>': <reason>" or "'<path>' is
    // not a regular file", the path quoted as messages quote it.
    explicit FileSource(const std::string& path);

    // Throws DataFileError "Cannot read '<path>': <reason>".
    std::string_view Next() override;

    // The size of the file when it was opened.
    uint64_t Size() const { return size_; }

private:
    std::string path_;
    FileDescriptor file_;
    uint64_t size_ = 0;
    uint64_t left_ = 0;
    std::unique_ptr<char[]> chunk_;
};
