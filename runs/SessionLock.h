#pragma once

#include "data/FileDescriptor.h"

#include <optional>
#include <string>

// One program at a time on a participant's session in a data folder: two
// would run every protocol row twice and race for the run numbers. The lock
// is an advisory lock on a hidden file of the folder
// (".<prefix>session.lock", e.g. ".sub-P07_ses-2_session.lock"), so that a
// program that crashes, however it ends, releases it.
class SessionLock {
public:
    // Holds the lock until this goes; nothing while another program holds
    // it. Throws DataFileError when the lock file cannot be made or locked.
    static std::optional<SessionLock> Take(const std::string& folder, const std::string& prefix);

    static std::string FileName(const std::string& prefix);

private:
    explicit SessionLock(FileDescriptor file) : file_(std::move(file)) {}

    FileDescriptor file_;
};
