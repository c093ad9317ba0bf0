#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The file-system calls a save makes, one per step, so that tests can make any
// step fail. Every call returns 0 on success or an errno value.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // 0 when `path` does not exist or may be written; a read-only file is not
    // silently replaced.
    virtual int CheckWritable(const std::string& path) = 0;
    // Creates `path` for writing; EEXIST when it is already there.
    virtual int Create(const std::string& path, int& handle) = 0;
    // Writes some of `bytes`; `written` says how many (0 means the disk is full).
    virtual int Write(int handle, std::string_view bytes, std::size_t& written) = 0;
    // Makes the written bytes durable.
    virtual int Flush(int handle) = 0;
    // The handle is gone afterwards, even when an error is returned.
    virtual int Close(int handle) = 0;
    // Replaces `to` by `from` in one step.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& path) = 0;
};

// The real thing: POSIX calls.
class PosixFileSystem : public FileSystem {
public:
    int CheckWritable(const std::string& path) override;
    int Create(const std::string& path, int& handle) override;
    int Write(int handle, std::string_view bytes, std::size_t& written) override;
    int Flush(int handle) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
};
