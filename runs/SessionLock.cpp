/*
 * Takes a session's lock by opening, or creating, the hidden lock file in the folder and asking
 * LockRegularFile for a lock on it. The open descriptor goes into the returned SessionLock, so the
 * lock lasts as long as that object.
 */
#include "runs/SessionLock.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "runs/LockRegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Throws with the path and the error's text; never returns.
[[noreturn]] void CannotLock(const std::string& path, int error)
{
    throw DataFileError("Cannot take the session's lock " + QuotedPathForMessage(path) + ": " + IoErrorText(error));
}

} // namespace

std::string SessionLock::FileName(const std::string& prefix)
{
    return "." + prefix + "session.lock";
}

std::optional<SessionLock> SessionLock::Take(const std::string& folder, const std::string& prefix)
{
    const std::string path = (std::filesystem::path(folder) / FileName(prefix)).string();
    int fd;
    // Retried while a signal interrupts the open (EINTR).
    do {
        // O_NOFOLLOW refuses a symbolic link at the lock's name, O_NONBLOCK keeps the open from
        // blocking on a special file, and O_CLOEXEC keeps child programs from inheriting the
        // descriptor.
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        CannotLock(path, errno);
    FileDescriptor file(fd);
    const FileLockAttempt attempt = LockRegularFile(fd);
    switch (attempt.Result) {
    case FileLockAttempt::Outcome::Locked:
        break;
    case FileLockAttempt::Outcome::Busy:
        // Another program holds the lock: no lock, and no error.
        return std::nullopt;
    case FileLockAttempt::Outcome::NotRegular:
        throw DataFileError("The session's lock " + QuotedPathForMessage(path) + " is not a regular file");
    case FileLockAttempt::Outcome::Failed:
        CannotLock(path, attempt.Error);
    }
    // The file stays: removing it would let a third program lock a new file
    // of the same name while the second still holds the old one.
    return SessionLock(std::move(file));
}
