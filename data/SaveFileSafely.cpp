#include "data/SaveFileSafely.h"

#include "data/DataFileError.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

// Large writes, but still several for a big file, so a failure part-way
// through is a real case.
constexpr std::size_t WriteBlock = 64 * 1024;
constexpr int NameAttempts = 100;

[[noreturn]] void Fail(const std::string& path, int errorNumber)
{
    throw CannotSaveError(path, errorNumber);
}

// "<path>.<pid>-<n>.tmp": beside the target, so the rename stays on one file
// system, and unlike any name the user would choose.
std::string TemporaryName(const std::string& path, int attempt)
{
    return path + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

// Owns the temporary file until it has been renamed into place.
class TemporaryFile {
public:
    TemporaryFile(FileSystem& fileSystem, const std::string& target) : fileSystem_(fileSystem)
    {
        int error = EEXIST;
        for (int attempt = 0; attempt < NameAttempts && error == EEXIST; ++attempt) {
            name_ = TemporaryName(target, attempt);
            error = fileSystem_.Create(name_, handle_);
        }
        if (error != 0)
            Fail(target, error);
        open_ = true;
        exists_ = true;
    }

    ~TemporaryFile()
    {
        if (open_)
            fileSystem_.Close(handle_);
        if (exists_)
            fileSystem_.Remove(name_);
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Write(std::string_view bytes)
    {
        while (!bytes.empty()) {
            std::size_t written = 0;
            const int error = fileSystem_.Write(handle_, bytes.substr(0, WriteBlock), written);
            if (error != 0)
                return error;
            if (written == 0)
                return ENOSPC; // the run-time's "Disk full": fewer bytes stored than asked
            bytes.remove_prefix(written);
        }
        return 0;
    }

    int FlushAndClose()
    {
        if (const int error = fileSystem_.Flush(handle_); error != 0)
            return error;
        open_ = false;
        return fileSystem_.Close(handle_);
    }

    int RenameTo(const std::string& target)
    {
        const int error = fileSystem_.Rename(name_, target);
        if (error == 0)
            exists_ = false;
        return error;
    }

private:
    FileSystem& fileSystem_;
    std::string name_;
    int handle_ = -1;
    bool open_ = false;
    bool exists_ = false;
};

} // namespace

void SaveFileSafely(const std::string& path, std::string_view contents, FileSystem& fileSystem)
{
    if (const int error = fileSystem.CheckWritable(path); error != 0)
        Fail(path, error);

    TemporaryFile temporary(fileSystem, path);
    if (const int error = temporary.Write(contents); error != 0)
        Fail(path, error);
    if (const int error = temporary.FlushAndClose(); error != 0)
        Fail(path, error);
    if (const int error = temporary.RenameTo(path); error != 0)
        Fail(path, error);
}
