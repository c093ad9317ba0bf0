#pragma once

#include "data/FileDescriptor.h"

#include <optional>
#include <string>

// A journal found in a data folder, held locked from the moment it is opened
// until this goes, so that two programs starting at once never recover the
// same run twice, and a run under way in another program is left alone.
class LeftRunJournal {
public:
    // Nothing when the journal is gone, or locked by a program whose run is
    // under way. Only a regular file is read, and at most MaxRunJournalBytes
    // of it. Throws DataFileError naming the journal when it cannot be read.
    static std::optional<LeftRunJournal> Open(const std::string& path);

    const std::string& Bytes() const { return bytes_; }

private:
    LeftRunJournal(FileDescriptor file, std::string bytes) : file_(std::move(file)), bytes_(std::move(bytes)) {}

    FileDescriptor file_;
    std::string bytes_;
};
