/*
 * Checks with fstat that an open descriptor is a regular file, then takes an exclusive flock
 * without waiting, reporting the outcome and the errno behind a failure.
 */
#include "runs/LockRegularFile.h"

#include <cerrno>
#include <sys/file.h>

FileLockAttempt LockRegularFile(int fd)
{
    FileLockAttempt attempt;
    if (fstat(fd, &attempt.Opened) != 0) {
        attempt.Error = errno;
        return attempt;
    }
    if (!S_ISREG(attempt.Opened.st_mode)) {
        attempt.Result = FileLockAttempt::Outcome::NotRegular;
        return attempt;
    }
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        attempt.Error = errno;
        // Any other errno leaves the result Failed.
        if (errno == EWOULDBLOCK)
            attempt.Result = FileLockAttempt::Outcome::Busy;
        return attempt;
    }
    attempt.Result = FileLockAttempt::Outcome::Locked;
    return attempt;
}
