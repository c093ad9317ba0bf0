#include "data/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int PosixFileSystem::CheckWritable(const std::string& path)
{
    if (access(path.c_str(), F_OK) != 0)
        return errno == ENOENT ? 0 : errno;
    return access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

int PosixFileSystem::Create(const std::string& path, int& handle)
{
    // 0666 and the umask give the permissions any new file would get.
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    handle = fd;
    return 0;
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

int PosixFileSystem::Close(int handle)
{
    // No retry on EINTR: on Linux the descriptor is released either way.
    return close(handle) == 0 ? 0 : errno;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::Remove(const std::string& path)
{
    return unlink(path.c_str()) == 0 ? 0 : errno;
}
