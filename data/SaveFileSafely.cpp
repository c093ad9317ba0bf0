#include "data/SaveFileSafely.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Large writes, but still several for a big file, so a failure part-way
// through is a real case.
constexpr std::size_t WriteBlock = 64 * 1024;
// Random names collide once in billions; this many tries never all do unless
// something other than chance is at work.
constexpr int NameAttempts = 100;
// As the kernel allows: more links than this in a row is a loop.
constexpr int MaxLinksFollowed = 40;

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw CannotSaveError(path, reason);
}

[[noreturn]] void Fail(const std::string& path, int errorNumber)
{
    throw CannotSaveError(path, errorNumber);
}

// A descriptor the shell opened for us, named through the kernel's links
// (/dev/stdout leads to /proc/self/fd/1): not a file to replace. Only these
// names: /dev/shm holds ordinary files, which are replaced like any other.
bool NamesAnOpenDescriptor(const std::string& path)
{
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).lexically_normal().string();
    for (const std::string_view folder : {"/proc/", "/dev/fd/"})
        if (absolute.starts_with(folder))
            return true;
    for (const std::string_view name : {"/dev/stdin", "/dev/stdout", "/dev/stderr"})
        if (absolute == name)
            return true;
    return false;
}

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

constexpr std::string_view TemporaryLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view TemporaryStart = ".necker-";
constexpr std::string_view TemporaryEnd = ".tmp";
constexpr std::string_view PendingEnd = ".pending";
constexpr std::size_t TemporaryRandomLength = 10;
// A save names its temporary file only just before renaming it, so one that
// old was left by a save that was killed in between.
constexpr auto StaleTemporaryAge = std::chrono::minutes(1);

// A short name unlike any the user would choose, of the same length whatever
// the target's.
std::string RandomName(std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> pick(0, TemporaryLetters.size() - 1);
    std::string name(TemporaryStart);
    for (std::size_t i = 0; i < TemporaryRandomLength; ++i)
        name += TemporaryLetters[pick(random)];
    return name + std::string(TemporaryEnd);
}

bool IsTemporaryName(std::string_view name)
{
    if (name.size() != TemporaryStart.size() + TemporaryRandomLength + TemporaryEnd.size()
        || !name.starts_with(TemporaryStart) || !name.ends_with(TemporaryEnd))
        return false;
    const std::string_view random = name.substr(TemporaryStart.size(), TemporaryRandomLength);
    return random.find_first_not_of(TemporaryLetters) == std::string_view::npos;
}

// Best effort: a temporary file that cannot be listed or removed stays, and
// the save goes on.
void RemoveStaleTemporaries(const std::string& folder, FileSystem& fileSystem)
{
    std::vector<std::string> names;
    if (fileSystem.ListFolder(folder, names) != 0)
        return;
    const auto now = std::chrono::system_clock::now();
    for (const std::string& name : names) {
        if (!IsTemporaryName(name))
            continue;
        const std::string path = (std::filesystem::path(folder) / name).string();
        FileStatus status;
        if (fileSystem.Status(path, false, status) == 0 && status.type == FileStatus::Type::Regular
            && now - status.modified > StaleTemporaryAge)
            fileSystem.Remove(path);
    }
}

// Where the save goes: the file at the end of any symbolic links, and whether
// it is written in place rather than replaced.
struct Target {
    std::string path;
    FileStatus status;
    bool inPlace = false;
};

Target FindTarget(const std::string& path, FileSystem& fileSystem)
{
    std::string current = path;
    for (int linksFollowed = 0;; ++linksFollowed) {
        if (NamesAnOpenDescriptor(current)) {
            FileStatus followed;
            if (const int error = fileSystem.Status(path, true, followed); error != 0)
                Fail(path, error);
            if (followed.type != FileStatus::Type::Missing && followed.type != FileStatus::Type::Directory)
                return {path, followed, true};
        }
        FileStatus status;
        if (const int error = fileSystem.Status(current, false, status); error != 0)
            Fail(path, error);
        if (status.type != FileStatus::Type::SymbolicLink)
            return {current, status, status.type == FileStatus::Type::Other};
        if (linksFollowed == MaxLinksFollowed)
            Fail(path, ELOOP);
        std::string link;
        if (const int error = fileSystem.ReadLink(current, link); error != 0)
            Fail(path, error);
        // A relative link is relative to the folder the link is in.
        const std::filesystem::path linkPath(link);
        current = linkPath.is_absolute() ? link : (std::filesystem::path(current).parent_path() / linkPath).string();
    }
}

int WriteAll(FileSystem& fileSystem, int handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        std::size_t written = 0;
        const int error = fileSystem.Write(handle, bytes.substr(0, WriteBlock), written);
        if (error != 0)
            return error;
        if (written == 0)
            return ENOSPC; // the run-time's "Disk full": fewer bytes stored than asked
        bytes.remove_prefix(written);
    }
    return 0;
}

// The new contents until they replace the target. Whatever it has not
// handed over is removed when it goes.
class TemporaryFile {
public:
    TemporaryFile(FileSystem& fileSystem, const std::string& folder, const std::string& path,
                  std::string pendingPath)
        : fileSystem_(fileSystem), folder_(folder), path_(path), pendingPath_(std::move(pendingPath)),
          random_(std::random_device{}())
    {
        const int error = fileSystem_.CreateUnnamed(folder_, handle_);
        if (error == 0) {
            open_ = true;
            return;
        }
        if (error != EOPNOTSUPP)
            Fail(path_, error);
        TryNames([&](const std::string& name) { return fileSystem_.Create(name, handle_); });
        open_ = true;
    }

    ~TemporaryFile()
    {
        if (open_)
            fileSystem_.Close(handle_);
        if (!name_.empty())
            fileSystem_.Remove(name_);
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The old file's permission bits, and its owner and group as far as the
    // process may set them: participants' data stays as private as it was.
    void KeepOwnerAndPermissions(const FileStatus& old)
    {
        if (fileSystem_.SetOwner(handle_, old.owner, old.group) != 0)
            fileSystem_.SetOwner(handle_, static_cast<uid_t>(-1), old.group); // the group alone, then
        if (const int error = fileSystem_.SetPermissions(handle_, old.permissions & 0777); error != 0)
            Fail(path_, error);
    }

    void Write(std::string_view bytes)
    {
        if (!open_)
            Fail(path_, EBADF);
        if (const int error = WriteAll(fileSystem_, handle_, bytes); error != 0)
            Fail(path_, error);
    }

    // Flushed, named and closed: ready to be renamed.
    void Finish()
    {
        if (!open_)
            return;
        if (const int error = fileSystem_.Flush(handle_); error != 0)
            Fail(path_, error);
        if (name_.empty() && pendingPath_.empty())
            TryNames([&](const std::string& name) { return fileSystem_.Link(handle_, name); });
        else if (!pendingPath_.empty())
            TakePendingName();
        open_ = false;
        if (const int error = fileSystem_.Close(handle_); error != 0)
            Fail(path_, error);
    }

    void ReplaceWith(const std::string& target)
    {
        if (const int error = fileSystem_.Rename(name_, target); error != 0)
            Fail(path_, error);
        name_.clear();
        FlushFolder();
    }

    // False when something already has the name `target`; the file is then
    // removed with the temporary file.
    bool MoveToNew(const std::string& target)
    {
        const int error = fileSystem_.RenameNoReplace(name_, target);
        if (error == EEXIST)
            return false;
        if (error != 0)
            Fail(path_, error);
        name_.clear();
        FlushFolder();
        return true;
    }

private:
    // Only whole, durable contents ever have the pending name.
    void TakePendingName()
    {
        const int error = name_.empty() ? fileSystem_.Link(handle_, pendingPath_)
                                        : fileSystem_.RenameNoReplace(name_, pendingPath_);
        if (error == EEXIST)
            throw FileExistsError(QuotedForMessage(pendingPath_) + " already exists");
        if (error != 0)
            Fail(path_, error);
        name_ = pendingPath_;
    }

    // The new name survives a power cut only once the folder is flushed.
    void FlushFolder()
    {
        if (const int error = fileSystem_.FlushFolder(folder_); error != 0)
            Fail(path_, error);
    }

    // Gives the file a random name in the folder by `take`, trying another
    // while the name is taken.
    template <class Take>
    void TryNames(Take take)
    {
        for (int attempt = 0; attempt < NameAttempts; ++attempt) {
            std::string name = (std::filesystem::path(folder_) / RandomName(random_)).string();
            const int error = take(name);
            if (error == 0) {
                name_ = std::move(name);
                return;
            }
            if (error != EEXIST)
                Fail(path_, error);
        }
        Fail(path_, "no free name for a temporary file in its folder");
    }

    FileSystem& fileSystem_;
    std::string folder_;
    std::string path_; // as the user gave it, for messages
    std::string pendingPath_; // the name it waits under once durable; empty: a random one
    std::mt19937 random_;
    std::string name_; // empty while the file has none
    int handle_ = -1;
    bool open_ = false;
};

} // namespace

class SafeFileWriter::Impl {
public:
    Impl(const std::string& path, FileSystem& fileSystem, Replace replace, Temporary temporary)
        : fileSystem_(fileSystem), path_(path), replace_(replace)
    {
        const Target target = FindTarget(path, fileSystem);
        if (target.inPlace) {
            if (const int error = fileSystem_.OpenInPlace(path, handle_); error != 0) {
                if (error == ENXIO)
                    Fail(path, "it is a pipe that nothing reads");
                Fail(path, error);
            }
            inPlace_ = true;
            return;
        }
        if (target.status.type == FileStatus::Type::Directory)
            Fail(path, EISDIR);
        if (replace_ == Replace::Never && target.status.type != FileStatus::Type::Missing)
            throw FileExistsError(QuotedForMessage(path) + " already exists");
        if (const int error = fileSystem_.CheckWritable(target.path); error != 0)
            Fail(path, error);
        target_ = target.path;
        RemoveStaleTemporaries(FolderOf(target.path), fileSystem_);
        temporary_.emplace(fileSystem_, FolderOf(target.path), path,
                           temporary == Temporary::Pending ? PendingPairPath(target.path) : std::string());
        if (target.status.type == FileStatus::Type::Regular)
            temporary_->KeepOwnerAndPermissions(target.status);
    }

    ~Impl()
    {
        if (inPlace_ && handle_ >= 0)
            fileSystem_.Close(handle_);
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Write(std::string_view bytes)
    {
        if (!inPlace_) {
            temporary_->Write(bytes);
            return;
        }
        if (const int error = WriteAll(fileSystem_, handle_, bytes); error != 0)
            Fail(path_, error);
    }

    void Commit()
    {
        if (!inPlace_) {
            temporary_->Finish();
            if (replace_ == Replace::Allowed)
                temporary_->ReplaceWith(target_);
            else if (!temporary_->MoveToNew(target_))
                throw FileExistsError(QuotedForMessage(path_) + " already exists");
            return;
        }
        const int handle = std::exchange(handle_, -1);
        if (const int error = fileSystem_.Close(handle); error != 0)
            Fail(path_, error);
    }

    void Prepare()
    {
        if (!inPlace_)
            temporary_->Finish();
    }

private:
    FileSystem& fileSystem_;
    std::string path_; // as the user gave it, for messages
    Replace replace_;
    std::string target_;
    bool inPlace_ = false;
    int handle_ = -1; // when written in place
    std::optional<TemporaryFile> temporary_;
};

SafeFileWriter::SafeFileWriter(const std::string& path, FileSystem& fileSystem, Replace replace,
                               Temporary temporary)
    : impl_(std::make_unique<Impl>(path, fileSystem, replace, temporary))
{
}

SafeFileWriter::~SafeFileWriter() = default;

void SafeFileWriter::Write(std::string_view bytes)
{
    impl_->Write(bytes);
}

void SafeFileWriter::Commit()
{
    impl_->Commit();
}

void SafeFileWriter::Prepare()
{
    impl_->Prepare();
}

bool SaveFilePairAsNew(const FileToSave& first, const FileToSave& second, FileSystem& fileSystem)
{
    try {
        SafeFileWriter firstWriter(first.Path, fileSystem, Replace::Never, Temporary::Pending);
        firstWriter.Write(first.Contents);
        SafeFileWriter secondWriter(second.Path, fileSystem, Replace::Never, Temporary::Pending);
        secondWriter.Write(second.Contents);
        // Both complete and on disk before either has its name: a failure up
        // to here publishes nothing.
        firstWriter.Prepare();
        secondWriter.Prepare();
        firstWriter.Commit();
        // The first must not stay without the second.
        try {
            secondWriter.Commit();
        } catch (...) {
            fileSystem.Remove(first.Path);
            fileSystem.FlushFolder(FolderOf(first.Path));
            throw;
        }
        return true;
    } catch (const FileExistsError&) {
        return false;
    }
}

std::string PendingPairPath(const std::string& path)
{
    const std::filesystem::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + std::string(PendingEnd))).string();
}

std::string PendingPairTarget(std::string_view name)
{
    if (name.size() <= 1 + PendingEnd.size() || !name.starts_with('.') || !name.ends_with(PendingEnd))
        return {};
    return std::string(name.substr(1, name.size() - 1 - PendingEnd.size()));
}

void SaveFileSafely(const std::string& path, std::string_view contents, FileSystem& fileSystem)
{
    SafeFileWriter writer(path, fileSystem);
    writer.Write(contents);
    writer.Commit();
}
