#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <variant>
#include <vector>

// Where a command writes, decided once from its command line.

// The stream already open as standard output: "-", or one of the system's
// names for it ("/dev/stdout"). Writing through the stream means the file the
// shell opened is neither opened again (which would cut short a file opened
// with ">>") nor taken for a file to be replaced.
struct StandardOutput {
    std::string Name = "-"; // as given, for messages
};

// A file, replaced in one step as the window saves; an existing regular file
// only when MayReplace (--force). A device or a pipe is written to, never
// replaced, and needs no --force.
struct OutputFile {
    std::string Path;
    bool MayReplace = false;
};

using OutputTarget = std::variant<StandardOutput, OutputFile>;

// The file named `text`, which `force` lets replace an existing one.
// Throws UsageError when it is empty or ends in no file name ("dir/", ".",
// ".."): an output there would be a hidden file named only by its extension,
// or a folder.
OutputFile ParseOutputFile(const std::string& text, bool force);

// As ParseOutputFile, but "-" and the system's names for standard output are
// standard output.
OutputTarget ParseOutputTarget(const std::string& text, bool force);

// The new folder named `text`, without the slashes that may end it ("OUT/"
// names OUT). Throws UsageError when it names no folder to make: it is empty,
// standard output, "/" or ends in "." or "..".
std::string ParseOutputFolder(const std::string& text);

// How messages name the output.
const std::string& OutputName(const OutputTarget& target);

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

// Why the command must never write `target`, not even with --force, or
// nothing when it may: it is one of `inputs`, by any name or link, or it is
// standard output appended to one of them.
std::optional<std::string> InputRefusal(const OutputTarget& target, const InputFiles& inputs);
