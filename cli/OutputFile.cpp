#include "cli/OutputFile.h"

#include "data/FileSystem.h"
#include "data/SaveFileSafely.h"

#include <sys/stat.h>

void WriteOutputFile(const std::string& path, std::string_view contents)
{
    PosixFileSystem fileSystem;
    SaveFileSafely(path, contents, fileSystem);
}

bool PathExists(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

OutputFileWriter::OutputFileWriter(std::string path, FileSystem& fileSystem)
    : fileSystem_(fileSystem), path_(std::move(path))
{
    if (WrittenDirectly(path_)) {
        handle_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (handle_ < 0)
            Fail(path_, errno);
        open_ = true;
        return;
    }
    if (const int error = fileSystem_.CheckWritable(path_); error != 0)
        Fail(path_, error);
    // Beside the target, so that the rename stays on one file system.
    constexpr int NameAttempts = 100;
    int error = EEXIST;
    for (int attempt = 0; attempt < NameAttempts && error == EEXIST; ++attempt) {
        temporary_ = path_ + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
        error = fileSystem_.Create(temporary_, handle_);
    }
    if (error != 0) {
        temporary_.clear();
        Fail(path_, error);
    }
    open_ = true;
}

OutputFileWriter::~OutputFileWriter()
{
    if (open_ && temporary_.empty())
        close(handle_);
    else if (open_)
        fileSystem_.Close(handle_);
    if (!temporary_.empty())
        fileSystem_.Remove(temporary_);
}

void OutputFileWriter::Write(std::string_view bytes)
{
    if (temporary_.empty()) {
        while (!bytes.empty()) {
            const ssize_t written = write(handle_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                Fail(path_, written < 0 ? errno : ENOSPC);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return;
    }
    while (!bytes.empty()) {
        std::size_t written = 0;
        if (const int error = fileSystem_.Write(handle_, bytes, written); error != 0)
            Fail(path_, error);
        if (written == 0)
            Fail(path_, ENOSPC); // fewer bytes stored than asked: the disk is full
        bytes.remove_prefix(written);
    }
}

void OutputFileWriter::Finish()
{
    if (temporary_.empty()) {
        open_ = false;
        if (close(handle_) != 0)
            Fail(path_, errno);
        return;
    }
    if (const int error = fileSystem_.Flush(handle_); error != 0)
        Fail(path_, error);
    open_ = false;
    if (const int error = fileSystem_.Close(handle_); error != 0)
        Fail(path_, error);
    if (const int error = fileSystem_.Rename(temporary_, path_); error != 0)
        Fail(path_, error);
    temporary_.clear();
}
