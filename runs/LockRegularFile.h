#pragma once

#include <sys/stat.h>

// An open file checked to be a regular file and locked (flock, exclusive)
// without waiting: the one dance of the session's lock and of a journal
// left behind, each of which says in its own words what went wrong.
struct FileLockAttempt {
    enum class Outcome {
        Locked,
        Busy, // another program holds the lock
        NotRegular, // a FIFO, a device, a folder...
        Failed, // `Error` says why
    };
    Outcome Result = Outcome::Failed;
    int Error = 0;
    struct stat Opened {}; // what was locked, to compare with what the name leads to now
};

FileLockAttempt LockRegularFile(int fd);
