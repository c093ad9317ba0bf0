#include "runs/LeftRunJournal.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "runs/RunJournal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void Unreadable(const std::string& path, int error)
{
    throw DataFileError("The run journal " + QuotedForMessage(path)
                        + " cannot be read: " + std::generic_category().message(error));
}

} // namespace

std::optional<LeftRunJournal> LeftRunJournal::Open(const std::string& path)
{
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        Unreadable(path, errno);
    }
    FileDescriptor file(fd);
    struct stat opened {};
    if (fstat(fd, &opened) != 0)
        Unreadable(path, errno);
    if (!S_ISREG(opened.st_mode))
        throw DataFileError("The run journal " + QuotedForMessage(path) + " is not a regular file");
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK)
            return std::nullopt; // a run under way
        Unreadable(path, errno);
    }
    // Another program may have recovered and removed it between our opening
    // and locking it: then what we hold is no longer the journal of that name.
    struct stat named {};
    if (stat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return std::nullopt;

    std::string bytes;
    char block[64 * 1024];
    while (bytes.size() < MaxRunJournalBytes) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Unreadable(path, errno);
        }
        if (got == 0)
            break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    if (bytes.size() > MaxRunJournalBytes)
        bytes.resize(MaxRunJournalBytes);
    return LeftRunJournal(std::move(file), std::move(bytes));
}
