#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// "-o -": the data go to standard output.
inline constexpr std::string_view StandardOutputName = "-";

// Whether `output` is "-" or one of the system's names for standard output
// ("/dev/stdout"). Those are written through the stream already open, so
// that the file the shell opened is neither opened again (which would cut
// short a file opened with ">>") nor taken for a file to be replaced.
bool IsStandardOutput(std::string_view output);

// Writes `contents` as the file `path` the way the window saves: a regular
// file is replaced safely, keeping its permissions, owner and any symbolic
// link to it; a device or a pipe (/dev/stdout) is written directly. See
// SaveFileSafely.
// Throws DataFileError naming the file and the failure.
void WriteOutputFile(const std::string& path, std::string_view contents);

// Whether `path` ends in no file name ("dir/", ".", ".."): an output there
// would be a hidden file named only by its extension, or a folder.
bool HasNoFileName(std::string_view path);

// A file as the system knows it, whatever name leads to it: two paths, a
// symbolic link and its target, or two hard links name the same file exactly
// when their identities are equal.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The files a command reads, so that none of them is ever written over.
class InputFiles {
public:
    // The file at `path`, if there is one.
    void Add(const std::string& path);
    // A recording and its run sidecar, if it has one: both are read.
    void AddRecording(const std::string& path);

    bool Contains(const FileIdentity& identity) const;

private:
    std::vector<FileIdentity> identities_;
};

// Why the command must not write `output` ("-" for standard output), or
// nothing when it may: it is one of `inputs` (never written over, not even
// with `force`), or an existing regular file, reached through any symbolic
// links, and `force` is not given. A device or a pipe is not replaced but
// written to, and needs no `force`.
std::optional<std::string> OutputRefusal(const std::string& output, const InputFiles& inputs,
                                         bool force);
