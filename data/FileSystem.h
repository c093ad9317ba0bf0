#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// What a save needs to know of a path.
struct FileStatus {
    enum class Type { Missing, Regular, Directory, SymbolicLink, Other };

    Type type = Type::Missing;
    mode_t permissions = 0; // the 07777 bits
    uid_t owner = 0;
    gid_t group = 0;
    std::chrono::system_clock::time_point modified{};
};

// The file-system calls a save or a read makes, one per step, so that tests
// can make any step fail. Every call returns 0 on success or an errno value.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // What is at `path`; with `followLinks` false a symbolic link is reported
    // as one. A path that does not exist is Missing, not an error.
    virtual int Status(const std::string& path, bool followLinks, FileStatus& status) = 0;
    // The target of the symbolic link `path`, as written in the link.
    virtual int ReadLink(const std::string& path, std::string& target) = 0;
    // 0 when `path` does not exist or may be written; a read-only file is not
    // silently replaced.
    virtual int CheckWritable(const std::string& path) = 0;
    // A file in `folder` with no name yet, gone when closed unless Link gives
    // it one, with the mode a new file gets; EOPNOTSUPP where the file system
    // cannot make one.
    virtual int CreateUnnamed(const std::string& folder, int& handle) = 0;
    // Creates `path` for writing, with the mode a new file gets; EEXIST when
    // it is already there.
    virtual int Create(const std::string& path, int& handle) = 0;
    // Gives the unnamed file `handle` the name `path`; EEXIST when taken.
    virtual int Link(int handle, const std::string& path) = 0;
    // Opens `path` to be read, without waiting for a writer (a FIFO) and
    // without making it the controlling terminal; the handle is a file
    // descriptor the caller reads and closes.
    virtual int OpenToRead(const std::string& path, int& handle) = 0;
    // Opens an existing file to be written in place (a device, a pipe);
    // ENXIO for a pipe that nothing reads.
    virtual int OpenInPlace(const std::string& path, int& handle) = 0;
    // Owner and group; -1 leaves one as it is.
    virtual int SetOwner(int handle, uid_t owner, gid_t group) = 0;
    virtual int SetPermissions(int handle, mode_t permissions) = 0;
    // Writes some of `bytes`; `written` says how many (0 means the disk is full).
    virtual int Write(int handle, std::string_view bytes, std::size_t& written) = 0;
    // Makes the written bytes durable.
    virtual int Flush(int handle) = 0;
    // Makes the names in `folder` durable: a rename is only sure to survive a
    // power cut once its folder has been flushed.
    virtual int FlushFolder(const std::string& folder) = 0;
    // Takes the advisory lock of the open file `handle` without waiting;
    // EWOULDBLOCK while another open file (in any process) holds it. It goes
    // when the file is closed or the process ends, however it ends.
    virtual int Lock(int handle) = 0;
    // The names in `folder`, without "." and "..", in no particular order.
    virtual int ListFolder(const std::string& folder, std::vector<std::string>& names) = 0;
    // The handle is gone afterwards, even when an error is returned.
    virtual int Close(int handle) = 0;
    // Replaces `to` by `from` in one step.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // Moves `from` to `to` in one step unless something is at `to`: EEXIST.
    virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& path) = 0;
};

// The real thing: POSIX and Linux calls.
class PosixFileSystem : public FileSystem {
public:
    int Status(const std::string& path, bool followLinks, FileStatus& status) override;
    int ReadLink(const std::string& path, std::string& target) override;
    int CheckWritable(const std::string& path) override;
    int CreateUnnamed(const std::string& folder, int& handle) override;
    int Create(const std::string& path, int& handle) override;
    int Link(int handle, const std::string& path) override;
    int OpenToRead(const std::string& path, int& handle) override;
    int OpenInPlace(const std::string& path, int& handle) override;
    int SetOwner(int handle, uid_t owner, gid_t group) override;
    int SetPermissions(int handle, mode_t permissions) override;
    int Write(int handle, std::string_view bytes, std::size_t& written) override;
    int Flush(int handle) override;
    int FlushFolder(const std::string& folder) override;
    int Lock(int handle) override;
    int ListFolder(const std::string& folder, std::vector<std::string>& names) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int RenameNoReplace(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
};
