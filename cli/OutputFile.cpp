/*
 * Decides whether output may go to a path and writes it. InputFiles records the device and inode
 * of each file a command reads. OutputRefusal compares the output path, or whatever standard
 * output is open on, against those identities before anything is written. Comparing identities
 * instead of names catches another path, a symbolic link or a hard link to an input.
 */
#include "cli/OutputFile.h"

#include "data/FileSystem.h"
#include "data/ReadRunSidecar.h"
#include "data/SaveFileSafely.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIdentity IdentityOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

} // namespace

void WriteOutputFile(const std::string& path, std::string_view contents)
{
    PosixFileSystem fileSystem;
    SaveFileSafely(path, contents, fileSystem);
}

bool IsStandardOutput(std::string_view output)
{
    return output == StandardOutputName || output == "/dev/stdout" || output == "/dev/fd/1"
           || output == "/proc/self/fd/1";
}

bool HasNoFileName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last component counts. "out/" gives an empty name and "a/.." gives "..", both
    // refused, while "a/b.csv" has the name "b.csv".
    return name.empty() || name == "." || name == "..";
}

void InputFiles::Add(const std::string& path)
{
    struct stat status {};
    // A path that stat cannot reach is not recorded, so a recording without a sidecar adds only
    // itself.
    if (stat(path.c_str(), &status) == 0)
        identities_.push_back(IdentityOf(status));
}

void InputFiles::AddRecording(const std::string& path)
{
    Add(path);
    Add(RunSidecarPath(path));
}

bool InputFiles::Contains(const FileIdentity& identity) const
{
    return std::find(identities_.begin(), identities_.end(), identity) != identities_.end();
}

std::optional<std::string> OutputRefusal(const std::string& output, const InputFiles& inputs,
                                         bool force)
{
    struct stat status {};
    if (IsStandardOutput(output)) {
        // "necker-data csv p.nck >> p.nck" would write into the recording.
        if (fstat(STDOUT_FILENO, &status) == 0 && inputs.Contains(IdentityOf(status)))
            return "standard output goes to one of the files read; it is never written over";
        return std::nullopt;
    }
    // stat follows symbolic links, so a link to an input is caught below by its target's identity.
    if (stat(output.c_str(), &status) != 0)
        return std::nullopt; // nothing there yet, or the write will say why not
    if (inputs.Contains(IdentityOf(status)))
        return "is one of the files read; it is never written over, not even with --force";
    // Only an existing regular file needs force. A device or pipe falls through and is written to.
    if (S_ISREG(status.st_mode) && !force)
        return "already exists; give --force to replace it";
    return std::nullopt;
}
