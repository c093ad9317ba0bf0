#pragma once

#include "data/ByteSource.h"
#include "data/DataFileError.h"
#include "data/FileDescriptor.h"
#include "data/FileSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// Why a file could not be read, beside the message: a reader that words the
// failure its own way (the sidecar's, which says what the file is for) tells
// the cases apart by it.
class FileReadError : public DataFileError {
public:
    enum class Cause {
        Missing,    // no file of that name: for an optional file, nothing to read
        CannotOpen, // Reason() says why
        NotRegular, // a pipe, a device, a folder, a socket
        CannotRead, // Reason() says why
        TooLarge,   // beyond the reader's limit
    };

    FileReadError(Cause cause, const std::string& message, std::string reason = {})
        : DataFileError(message), cause_(cause), reason_(std::move(reason))
    {
    }

    Cause WhatFailed() const noexcept { return cause_; }
    // The system's words for the failure ("Permission denied"), when it had any.
    const std::string& Reason() const noexcept { return reason_; }

private:
    Cause cause_;
    std::string reason_;
};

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

    // Throws FileReadError: "Cannot open '<path>': <reason>" or "'<path>' is
    // not a regular file", the path quoted as messages quote it.
    explicit FileSource(const std::string& path);
    // Opened through `fileSystem` (tests make opening fail).
    FileSource(const std::string& path, FileSystem& fileSystem);

    // Throws FileReadError "Cannot read '<path>': <reason>".
    std::string_view Next() override;

    // The size of the file when it was opened.
    uint64_t Size() const { return size_; }

private:
    void openThrough(FileSystem& fileSystem);

    std::string path_;
    FileDescriptor file_;
    uint64_t size_ = 0;
    uint64_t left_ = 0;
    std::unique_ptr<char[]> chunk_;
};
