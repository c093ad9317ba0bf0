/*
 * Opens a run journal left in the data folder, locks it without waiting and reads up to
 * MaxRunJournalBytes of it; a journal that is gone, busy or replaced gives nothing, and any other
 * failure throws DataFileError.
 */
#include "runs/LeftRunJournal.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "runs/LockRegularFile.h"
#include "runs/RunJournal.h"

#include <cerrno>
#include <fcntl.h>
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
        // O_NONBLOCK keeps open from hanging on a FIFO, which LockRegularFile then refuses;
        // O_NOFOLLOW makes a symbolic link fail instead of being followed.
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A journal already removed, as after another program recovered it, gives nothing rather
        // than an error.
        if (errno == ENOENT)
            return std::nullopt;
        Unreadable(path, errno);
    }
    // The descriptor ends up in the result, so the lock lasts as long as the LeftRunJournal does.
    FileDescriptor file(fd);
    const FileLockAttempt attempt = LockRegularFile(fd);
    switch (attempt.Result) {
    case FileLockAttempt::Outcome::Locked:
        break;
    case FileLockAttempt::Outcome::Busy:
        return std::nullopt; // a run under way
    case FileLockAttempt::Outcome::NotRegular:
        throw DataFileError("The run journal " + QuotedForMessage(path) + " is not a regular file");
    case FileLockAttempt::Outcome::Failed:
        Unreadable(path, attempt.Error);
    }
    const struct stat& opened = attempt.Opened;
    // Another program may have recovered and removed it between our opening
    // and locking it: then what we hold is no longer the journal of that name.
    struct stat named {};
    if (stat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return std::nullopt;

    std::string bytes;
    char block[64 * 1024];
    // The loop stops once at least MaxRunJournalBytes are in; the last block can overshoot by up
    // to 64 KiB, which the resize trims.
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
