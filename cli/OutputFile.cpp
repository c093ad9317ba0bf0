#include "cli/OutputFile.h"

#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/SaveFileSafely.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& path, int errorNumber)
{
    throw CannotSaveError(path, errorNumber);
}

void WriteDirectly(const std::string& path, std::string_view contents)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        Fail(path, errno);
    while (!contents.empty()) {
        const ssize_t written = write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            close(fd);
            Fail(path, error);
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    if (close(fd) != 0)
        Fail(path, errno);
}

} // namespace

void WriteOutputFile(const std::string& path, std::string_view contents)
{
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        WriteDirectly(path, contents);
        return;
    }
    PosixFileSystem fileSystem;
    SaveFileSafely(path, contents, fileSystem);
}

bool PathExists(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}
