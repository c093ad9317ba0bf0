/*
 * Builds a folder of files that appears in one step. The constructor makes a hidden sibling folder
 * with a random name, Write adds each file to it, and Commit flushes the file system, copies the
 * mode of an empty folder it replaces and renames the hidden folder into place. The destructor
 * removes the hidden folder unless Commit got as far as setting `committed_`. FolderOutputRefusal
 * is a check beforehand; the rename in Commit refuses a path that is no longer free by itself.
 * Calls go: construct, any number of Write, then Commit once.
 */
#include "cli/DatasetFolder.h"

#include "data/DataFileError.h"
#include "data/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// After this many names already taken the constructor gives up with EEXIST.
constexpr int NameAttempts = 100;

std::string ParentOf(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    // "study" gives "." and "out/study" gives "out".
    return parent.empty() ? "." : parent.string();
}

std::string RandomSuffix(std::mt19937_64& random)
{
    char text[17];
    // Sixteen zero-padded hex digits from the 64-bit draw; the 17th byte holds the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// The folder's name made durable in its parent.
void FlushFolder(const std::string& folder)
{
    // An open or fsync failure is not reported: the rename has already been done by the time this
    // runs.
    const FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        fsync(fd.Get());
}

void WriteAll(int fd, std::string_view contents, const std::string& shownPath)
{
    while (!contents.empty()) {
        // Partial writes are continued from where they stopped and EINTR is retried; a write of
        // zero bytes is reported as ENOSPC.
        const ssize_t written = write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw CannotSaveError(shownPath, errno);
        }
        if (written == 0)
            throw CannotSaveError(shownPath, ENOSPC);
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

std::optional<std::string> FolderOutputRefusal(const std::string& path)
{
    std::error_code error;
    // symlink_status, so a link at `path` counts as "not a folder" even when it points to one; a
    // missing path sets `error`, hence the not_found test before it.
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return std::nullopt;
    if (error)
        return "cannot be looked at: " + error.message();
    if (status.type() != fs::file_type::directory)
        return "already exists and is not a folder; give the name of a new or empty folder";
    // A failure to read the folder is refused with the same message as a folder that is not empty.
    if (!fs::is_empty(path, error) || error)
        return "is a folder that is not empty; give the name of a new or empty folder";
    return std::nullopt;
}

DatasetFolder::DatasetFolder(const std::string& path) : path_(path)
{
    std::random_device seed;
    // Two 32-bit draws make one 64-bit seed.
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    // For "out/study" the names are "out/.study.partial-" followed by RandomSuffix, in the same
    // folder as the target so that the final rename stays within it.
    const std::string prefix = (fs::path(ParentOf(path)) / ("." + fs::path(path).filename().string()
                                                            + ".partial-")).string();
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string candidate = prefix + RandomSuffix(random);
        // The mode is left to the umask; EEXIST means the name is taken and another is tried,
        // while any other failure ends at once.
        if (mkdir(candidate.c_str(), 0777) == 0) {
            staging_ = candidate;
            return;
        }
        if (errno != EEXIST)
            throw CannotSaveError(path, errno);
    }
    throw CannotSaveError(path, EEXIST);
}

DatasetFolder::~DatasetFolder()
{
    if (committed_)
        return;
    std::error_code ignored;
    // Everything written so far goes with it; a failure to remove it is ignored.
    fs::remove_all(staging_, ignored);
}

void DatasetFolder::Write(const std::string& relativePath, std::string_view contents)
{
    // Messages name the file's final place, not its place in the hidden folder.
    const std::string shownPath = (fs::path(path_) / relativePath).string();
    const fs::path file = fs::path(staging_) / relativePath;
    std::error_code error;
    // Makes the subfolders in relativePath, e.g. "p01" for "p01/events.csv".
    fs::create_directories(file.parent_path(), error);
    if (error)
        throw CannotSaveError(shownPath, error.value());
    // O_EXCL: writing the same relativePath twice fails instead of replacing the first file.
    const FileDescriptor fd(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        throw CannotSaveError(shownPath, errno);
    WriteAll(fd.Get(), contents, shownPath);
}

void DatasetFolder::Commit()
{
    {
        // One flush of the whole file system rather than one per file: a
        // study's dataset holds thousands of them.
        const FileDescriptor fd(open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.Get() < 0 || syncfs(fd.Get()) != 0)
            throw CannotSaveError(path_, errno);
    }
    struct stat existing {};
    // lstat, so a link is not followed; only an existing real folder gives its permission bits,
    // and a chmod failure is ignored.
    if (lstat(path_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        chmod(staging_.c_str(), existing.st_mode & 07777);
    // Where nothing is, nothing may appear meanwhile; an existing folder is
    // replaced only while it is empty, which rename itself makes sure of. A
    // file system without the no-replace flag gets an empty folder to
    // replace in the same way.
    int failure = 0;
    // With RENAME_NOREPLACE an existing path gives EEXIST; the plain rename after it replaces a
    // folder only when that folder is empty.
    if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
        failure = errno;
        if (failure == EINVAL || failure == ENOSYS) {
            // Where the flag is unsupported an empty folder is made at the path, its failure
            // ignored, and the plain rename handles both cases alike.
            mkdir(path_.c_str(), 0777);
            failure = EEXIST;
        }
        if (failure == EEXIST)
            failure = rename(staging_.c_str(), path_.c_str()) == 0 ? 0 : errno;
    }
    if (failure != 0) {
        // These errors mean the path was taken after FolderOutputRefusal checked it, and are
        // reported as such.
        const bool taken = failure == ENOTEMPTY || failure == EEXIST || failure == ENOTDIR || failure == EISDIR;
        throw CannotSaveError(path_, taken ? "something else was put there meanwhile" : IoErrorText(failure));
    }
    // Set only after the rename, so any throw above leaves the destructor to remove the hidden
    // folder.
    committed_ = true;
    FlushFolder(ParentOf(path_));
}
