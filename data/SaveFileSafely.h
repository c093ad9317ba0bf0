#pragma once

#include "data/DataFileError.h"
#include "data/FileSystem.h"

#include <memory>
#include <string>
#include <string_view>

// Writes `contents` to `path` so that an existing file is never lost or
// changed in any other way, for the window and the tool alike.
//
// A regular file, new or existing, is replaced in one step: the bytes go to a
// new file in the same folder, which is flushed to disk and only then renamed
// over `path`. Where the file system allows, that file has no name until it is
// complete, so a crash or a kill part-way leaves nothing behind; elsewhere it
// has a short random name, whatever the length of `path`. The new file keeps
// the old one's permission bits and, where the process may set them, its
// owner and group; a new file gets the mode a plain create gives under the
// umask. Other hard links to the old file keep the old contents.
//
// A symbolic link is followed: the file it points at is replaced (or created,
// when the link dangles) and the link stays. A target that is not a regular
// file (a device, a pipe) or that lies under /dev or /proc (/dev/stdout) is
// written in place, never renamed over.
//
// Once renamed, the file's folder is flushed too, so that the new name
// survives a power cut. A temporary file of an earlier save that was killed
// between naming and renaming it is removed from the folder when it is more
// than a minute old.
//
// When any step fails, `path` is left exactly as it was, nothing else is left
// behind, and DataFileError is thrown naming the file and the failure
// ("Disk full", "File access denied"...).
void SaveFileSafely(const std::string& path, std::string_view contents, FileSystem& fileSystem);

// Whether a save may put its file in place of one that has the name.
enum class Replace { Allowed, Never };

// A save with Replace::Never found a file under its name: when it began, or
// put there meanwhile by another program.
class FileExistsError : public DataFileError {
public:
    using DataFileError::DataFileError;
};

// The same save written piece by piece, for contents too large to hold in
// memory at once: nothing replaces `path` until Commit has succeeded, and a
// writer dropped before that leaves `path` as it was and nothing behind
// (what was written in place to a device or pipe stays written). Every call
// throws DataFileError naming the file and the failure.
//
// With Replace::Never the file is put in place only where no file has the
// name: FileExistsError when one has, from the start or, since the rename that
// puts the file in place refuses to replace, even when it appeared meanwhile.
// A device or a pipe is written to in place, never replaced, either way.
// With Temporary::Pending the file, once durable (Prepare), waits under its
// pending name (PendingPairPath) rather than a random one: a name the next
// start can tie to its target, and that the tidy-up of stale temporaries
// never removes, for it may hold the only copy of what it holds. Taken
// already, it is as if the target were: FileExistsError.
enum class Temporary { Random, Pending };

class SafeFileWriter {
public:
    SafeFileWriter(const std::string& path, FileSystem& fileSystem,
                   Replace replace = Replace::Allowed, Temporary temporary = Temporary::Random);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Makes the bytes durable and puts the file in place.
    void Commit();
    // Makes the bytes durable under the temporary name, so that Commit only
    // has to rename. Writing after it is an error.
    void Prepare();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

struct FileToSave {
    std::string Path;
    std::string_view Contents;
};

// Two new files that belong together (a sidecar and its run), published so
// that a reader never sees the second without the first: both are written,
// made durable and given their pending names (".<name>.pending") before the
// first is renamed into place, and the second last, as the commit. A kill in
// between leaves the first with the second's pending file, which
// FinishPendingPair puts in place. False, with neither there, when something
// has either name; a failure throws DataFileError and leaves neither there.
bool SaveFilePairAsNew(const FileToSave& first, const FileToSave& second, FileSystem& fileSystem);

// ".<name>.pending" beside `path`.
std::string PendingPairPath(const std::string& path);
// The target's name when `name` is a pending file's; empty otherwise.
std::string PendingPairTarget(std::string_view name);
