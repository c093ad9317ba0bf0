/*
 * Opens a file through a FileSystem, refuses anything but a regular file, and reads only the size
 * it had when opened. Reads go 64 KiB at a time into one buffer that every call reuses, so each
 * view Next returns is overwritten by the next call. Each failure becomes a FileReadError carrying
 * a cause, a message with the quoted path, and, for system errors, the system's reason text.
 */
#include "data/FileSource.h"

#include "data/MessageText.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace {

[[noreturn]] void Fail(FileReadError::Cause cause, const char* what, const std::string& path,
                       int errorNumber)
{
    // The same text goes both into the message and into Reason().
    const std::string reason = std::generic_category().message(errorNumber);
    throw FileReadError(cause, std::string(what) + " " + QuotedForMessage(path) + ": " + reason,
                        reason);
}

} // namespace

FileSource::FileSource(const std::string& path) : path_(path)
{
    PosixFileSystem fileSystem;
    openThrough(fileSystem);
}

FileSource::FileSource(const std::string& path, FileSystem& fileSystem) : path_(path)
{
    openThrough(fileSystem);
}

void FileSource::openThrough(FileSystem& fileSystem)
{
    // Opened without waiting: opening a FIFO would wait for a writer for ever.
    int fd = -1;
    // ENOENT alone maps to Missing, so a reader of an optional file can tell "not there" from
    // "cannot open".
    if (const int error = fileSystem.OpenToRead(path_, fd); error != 0)
        Fail(error == ENOENT ? FileReadError::Cause::Missing : FileReadError::Cause::CannotOpen,
             "Cannot open", path_, error);
    // The descriptor is owned from here on, so the throws below close it.
    file_ = FileDescriptor(fd);

    struct stat status {};
    if (fstat(fd, &status) != 0)
        Fail(FileReadError::Cause::CannotRead, "Cannot read", path_, errno);
    if (!S_ISREG(status.st_mode))
        throw FileReadError(FileReadError::Cause::NotRegular,
                            QuotedForMessage(path_) + " is not a regular file");
    size_ = static_cast<uint64_t>(status.st_size);
    // left_ caps every read, so a file still growing ends at its opening size.
    left_ = size_;
    chunk_ = std::make_unique_for_overwrite<char[]>(ChunkSize);
}

std::string_view FileSource::Next()
{
    while (left_ > 0) {
        // For a 150000-byte file the reads ask for 65536, 65536 and then 18928 bytes.
        const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(left_, ChunkSize));
        const ssize_t got = read(file_.Get(), chunk_.get(), wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail(FileReadError::Cause::CannotRead, "Cannot read", path_, errno);
        }
        if (got == 0)
            break; // the file was cut short while being read
        left_ -= static_cast<uint64_t>(got);
        return {chunk_.get(), static_cast<std::size_t>(got)};
    }
    // With left_ at zero, later calls return empty without reading again.
    left_ = 0;
    return {};
}
