#include "data/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0666 and the umask give the permissions any new file would get.
constexpr mode_t NewFileMode = 0666;

int OpenRetrying(const char* path, int flags, mode_t mode, int& handle)
{
    int fd;
    do {
        fd = open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    handle = fd;
    return 0;
}

} // namespace

int PosixFileSystem::Status(const std::string& path, bool followLinks, FileStatus& status)
{
    struct stat info {};
    const int result = followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
    if (result != 0) {
        if (errno != ENOENT)
            return errno;
        status = FileStatus{};
        return 0;
    }
    status.type = S_ISREG(info.st_mode)   ? FileStatus::Type::Regular
                  : S_ISDIR(info.st_mode) ? FileStatus::Type::Directory
                  : S_ISLNK(info.st_mode) ? FileStatus::Type::SymbolicLink
                                          : FileStatus::Type::Other;
    status.permissions = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    status.modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    return 0;
}

int PosixFileSystem::ReadLink(const std::string& path, std::string& target)
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0)
        return errno;
    if (static_cast<std::size_t>(length) == sizeof buffer)
        return ENAMETOOLONG;
    target.assign(buffer, static_cast<std::size_t>(length));
    return 0;
}

int PosixFileSystem::CheckWritable(const std::string& path)
{
    if (access(path.c_str(), F_OK) != 0)
        return errno == ENOENT ? 0 : errno;
    return access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

int PosixFileSystem::CreateUnnamed(const std::string& folder, int& handle)
{
#ifdef O_TMPFILE
    const int error = OpenRetrying(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode, handle);
    // Kernels without it see a directory opened for writing; some file
    // systems refuse it outright.
    if (error == EISDIR || error == EINVAL)
        return EOPNOTSUPP;
    return error;
#else
    (void)folder;
    (void)handle;
    return EOPNOTSUPP;
#endif
}

int PosixFileSystem::Create(const std::string& path, int& handle)
{
    return OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode, handle);
}

int PosixFileSystem::Link(int handle, const std::string& path)
{
    // Through /proc, which needs no privilege; with AT_EMPTY_PATH where /proc
    // is not mounted.
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT || access("/proc/self/fd", F_OK) == 0)
        return errno;
    return linkat(handle, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int PosixFileSystem::OpenToRead(const std::string& path, int& handle)
{
    return OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0, handle);
}

int PosixFileSystem::OpenInPlace(const std::string& path, int& handle)
{
    // Without O_NONBLOCK, opening a pipe nothing reads would wait for ever.
    // Writes then block as usual, so a slow reader still gets everything.
    const int error = OpenRetrying(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, handle);
    if (error != 0)
        return error;
    // A regular file reached through /dev or /proc (/dev/stderr, /dev/fd/3)
    // is one the shell opened for us, with ">" (already emptied) or ">>"
    // (to be added to): appending is right for both, where emptying it would
    // throw away what ">>" meant to keep.
    struct stat status {};
    const bool regular = fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
    const int flags = fcntl(handle, F_GETFL);
    if (flags < 0 || fcntl(handle, F_SETFL, (flags & ~O_NONBLOCK) | (regular ? O_APPEND : 0)) != 0) {
        const int failure = errno;
        close(handle);
        return failure;
    }
    return 0;
}

int PosixFileSystem::SetOwner(int handle, uid_t owner, gid_t group)
{
    return fchown(handle, owner, group) == 0 ? 0 : errno;
}

int PosixFileSystem::SetPermissions(int handle, mode_t permissions)
{
    return fchmod(handle, permissions) == 0 ? 0 : errno;
}

int PosixFileSystem::Write(int handle, std::string_view bytes, std::size_t& written)
{
    ssize_t result;
    do {
        result = write(handle, bytes.data(), bytes.size());
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return errno;
    written = static_cast<std::size_t>(result);
    return 0;
}

int PosixFileSystem::Flush(int handle)
{
    return fsync(handle) == 0 ? 0 : errno;
}

int PosixFileSystem::FlushFolder(const std::string& folder)
{
    int handle = -1;
    if (const int error = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, handle); error != 0)
        return error;
    const int error = fsync(handle) == 0 ? 0 : errno;
    close(handle);
    // Some file systems cannot flush a folder and say so; their renames are
    // as durable as they get.
    return error == EINVAL || error == EROFS ? 0 : error;
}

int PosixFileSystem::Lock(int handle)
{
    int result;
    do {
        result = flock(handle, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int PosixFileSystem::ListFolder(const std::string& folder, std::vector<std::string>& names)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        return errno;
    names.clear();
    errno = 0;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
        errno = 0;
    }
    return errno;
}

int PosixFileSystem::Close(int handle)
{
    // No retry on EINTR: on Linux the descriptor is released either way.
    return close(handle) == 0 ? 0 : errno;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link fails on a taken name just
    // as atomically; the temporary name is dropped after.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

int PosixFileSystem::Remove(const std::string& path)
{
    return unlink(path.c_str()) == 0 ? 0 : errno;
}
