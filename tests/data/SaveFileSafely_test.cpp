/*
 * Drives SaveFileSafely against the real POSIX file system and makes one chosen step fail, to
 * check that every failure is reported and nothing is half done. FaultyFileSystem passes each
 * operation to PosixFileSystem unless its public fields, set before the save, pick that operation
 * to fail; it also counts writes. Every failing case must throw a DataFileError reading "Cannot
 * save " plus the quoted target, ": " and a reason. The old contents must stay intact, and the
 * folder must hold no extra entry. Other subclasses fake short writes, taken temporary names and a
 * full device, and OwnerPermissions makes permission tests behave the same for any user.
 */
#include "data/DataFileError.h"
#include "data/FileDescriptor.h"
#include "data/MessageText.h"
#include "data/SaveFileSafely.h"

#include "support/OwnerPermissions.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The operations a save goes through that can be made to fail; None lets every one through.
enum class Step { None, CheckWritable, Create, Write, Flush, Close, Rename };

// The real file system, with one chosen step made to fail.
class FaultyFileSystem : public PosixFileSystem {
public:
    Step failAt = Step::None;
    // Compared with the index a write gets before the count is increased, so 0 is the first write.
    int failingWrite = 0;    // which write fails, counted from 0
    int error = EIO;         // what the failing step reports
    // When set, the failing write reports success with 0 bytes stored and does not return error.
    bool writeNothing = false; // the failing write stores no byte instead
    // Counts every call, failed or passed through, so one fault-free save measures how many writes
    // the contents need.
    int writes = 0;
    int createAttempts = 0;

    int CheckWritable(const std::string& path) override
    {
        // The chosen error is returned without asking the disk, as if the target were not
        // writable.
        return failAt == Step::CheckWritable ? error : PosixFileSystem::CheckWritable(path);
    }
    // Creating the temporary file is one step, whichever way it is made.
    int CreateUnnamed(const std::string& folder, int& handle) override
    {
        ++createAttempts;
        return failAt == Step::Create ? error : PosixFileSystem::CreateUnnamed(folder, handle);
    }
    int Create(const std::string& path, int& handle) override
    {
        ++createAttempts;
        return failAt == Step::Create ? error : PosixFileSystem::Create(path, handle);
    }
    int Write(int handle, std::string_view bytes, std::size_t& written) override
    {
        // The index is taken before the increment, so failingWrite 0 matches the first call.
        const int index = writes++;
        if (failAt == Step::Write && index == failingWrite) {
            if (!writeNothing)
                return error;
            // Success with nothing written: the WriteStoresNothing case expects the save to report
            // this as "Disk full" and not keep retrying.
            written = 0;
            return 0;
        }
        return PosixFileSystem::Write(handle, bytes, written);
    }
    int Flush(int handle) override
    {
        return failAt == Step::Flush ? error : PosixFileSystem::Flush(handle);
    }
    int Close(int handle) override
    {
        // The real close always runs first, so the descriptor is released even when a failure is
        // reported.
        const int result = PosixFileSystem::Close(handle);
        return failAt == Step::Close ? error : result;
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        return failAt == Step::Rename ? error : PosixFileSystem::Rename(from, to);
    }
};

// Large enough to need several writes.
std::string BigContents()
{
    std::string text;
    // About 300 KiB of data lines, which the next tests expect to need at least three writes.
    while (text.size() < 300 * 1024)
        text += "0.123,-4.567,8.910,11.121,-31.415,16.171\r\n";
    return text;
}

// A count line followed by one line of six values, small enough to tell apart from BigContents.
const std::string OldContents = "         1\r\n1.000,2.000,3.000,4.000,5.000,6.000\r\n";

struct FaultCase {
    const char* name;
    Step step;
    int error;
    bool writeNothing;
    const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveFault : public testing::TestWithParam<FaultCase> {
protected:
    TemporaryFolder folder;
    std::string target = folder.file("run.nck");
};

TEST_P(SaveFault, LeavesTheOldFileAndNoTemporary)
{
    const FaultCase& c = GetParam();
    WriteFile(target, OldContents);
    FaultyFileSystem fileSystem;
    fileSystem.failAt = c.step;
    fileSystem.error = c.error;
    // With writeNothing, the error is 0 and the write returns success with no bytes.
    fileSystem.writeNothing = c.writeNothing;

    try {
        SaveFileSafely(target, BigContents(), fileSystem);
        FAIL() << "the save reported success";
    } catch (const DataFileError& e) {
        // Only the reason changes between cases. EACCES and EPERM read "File access denied", and
        // ENOSPC and EDQUOT read "Disk full". A code without its own text reads "I/O error" and
        // the number, e.g. EIO 5 and EXDEV 18 on Linux.
        EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(target) + ": " + c.message);
    }
    EXPECT_EQ(ReadFile(target), OldContents);
    // Only the target is left: no temporary file under any name.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
}

// One case per step, with the errno given and the exact reason text expected.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFault,
    testing::Values(FaultCase{"ReadOnlyTarget", Step::CheckWritable, EACCES, false, "File access denied"},
                    FaultCase{"ReadOnlyMedia", Step::CheckWritable, EROFS, false, "Read-only file system"},
                    FaultCase{"CreateDenied", Step::Create, EPERM, false, "File access denied"},
                    FaultCase{"CreateTooManyFiles", Step::Create, EMFILE, false, "Too many open files"},
                    FaultCase{"FolderGone", Step::Create, ENOENT, false, "File not found"},
                    FaultCase{"WriteNoSpace", Step::Write, ENOSPC, false, "Disk full"},
                    FaultCase{"WriteStoresNothing", Step::Write, 0, true, "Disk full"},
                    FaultCase{"WriteIoError", Step::Write, EIO, false, "I/O error 5"},
                    FaultCase{"FlushFails", Step::Flush, EIO, false, "I/O error 5"},
                    FaultCase{"CloseFails", Step::Close, EDQUOT, false, "Disk full"},
                    FaultCase{"RenameFails", Step::Rename, EXDEV, false, "I/O error 18"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(SaveFileSafely, AFailureAtAnyWriteLeavesTheOldFile)
{
    TemporaryFolder folder;
    const std::string target = folder.file("run.nck");
    FaultyFileSystem counting;
    // A fault-free save to a separate name only counts the writes the contents take. Its file
    // stays, which is why count.nck is in every later list of entries.
    SaveFileSafely(folder.file("count.nck"), BigContents(), counting);
    ASSERT_GE(counting.writes, 3) << "the contents should need several writes";

    WriteFile(target, OldContents);
    // Fails each write in turn, from the first to the last, against the same target with its old
    // contents.
    for (int failing = 0; failing < counting.writes; ++failing) {
        FaultyFileSystem fileSystem;
        fileSystem.failAt = Step::Write;
        fileSystem.failingWrite = failing;
        fileSystem.error = ENOSPC;
        // The failing index is added to the message so a failure names the write it came from.
        EXPECT_THROW(SaveFileSafely(target, BigContents(), fileSystem), DataFileError) << failing;
        EXPECT_EQ(ReadFile(target), OldContents) << failing;
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"count.nck", "run.nck"})) << failing;
    }
}

// Without an old file, a failed save must leave nothing at all: no partial
// file under the chosen name and no temporary one.
TEST(SaveFileSafely, AFailedSaveToANewNameLeavesNoFile)
{
    struct Fault {
        const char* name;
        Step step;
        int failingWrite;
        const char* message;
    };
    // Every fault uses ENOSPC, so every message reads "Disk full". "middle write" fails the third
    // write, after two have stored bytes.
    const Fault faults[] = {
        {"create", Step::Create, 0, "Disk full"},      {"first write", Step::Write, 0, "Disk full"},
        {"middle write", Step::Write, 2, "Disk full"}, {"flush", Step::Flush, 0, "Disk full"},
        {"close", Step::Close, 0, "Disk full"},        {"rename", Step::Rename, 0, "Disk full"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // A fresh folder for each fault, with no old file under the target name.
        TemporaryFolder folder;
        const std::string target = folder.file("new.nck");
        FaultyFileSystem fileSystem;
        fileSystem.failAt = fault.step;
        fileSystem.failingWrite = fault.failingWrite;
        fileSystem.error = ENOSPC;
        try {
            SaveFileSafely(target, BigContents(), fileSystem);
            ADD_FAILURE() << "the save reported success";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(target) + ": " + fault.message);
        }
        // Neither the partly written target nor a temporary file may exist.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{});
    }
}

// A write that stores only part of what it was given is not a failure: the
// rest follows, and the file is complete.
TEST(SaveFileSafely, ShortWritesStillGiveTheWholeFile)
{
    class ShortWrites : public PosixFileSystem {
    public:
        int Write(int handle, std::string_view bytes, std::size_t& written) override
        {
            // Passes on at most 1000 bytes, so each call stores less than it was given. About 300
            // KiB thus takes some 300 calls, and the save must keep writing the remainder.
            return PosixFileSystem::Write(handle, bytes.substr(0, 1000), written);
        }
    } fileSystem;
    TemporaryFolder folder;
    const std::string target = folder.file("run.nck");
    WriteFile(target, OldContents);
    SaveFileSafely(target, BigContents(), fileSystem);
    // Byte for byte equal, so no piece was lost or repeated between short writes.
    EXPECT_EQ(ReadFile(target), BigContents());
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
}

TEST(SaveFileSafely, ReplacesAnExistingFileWhole)
{
    TemporaryFolder folder;
    const std::string target = folder.file("run.nck");
    WriteFile(target, BigContents());
    PosixFileSystem fileSystem;
    // Big old contents replaced by small new ones: no tail of the old file may remain.
    SaveFileSafely(target, OldContents, fileSystem);
    EXPECT_EQ(ReadFile(target), OldContents);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
}

TEST(SaveFileSafely, ATakenTemporaryNameIsNotReused)
{
    // A leftover of an earlier save holds the first name tried, whether the
    // temporary file is named when created or when complete.
    class FirstNameTaken : public PosixFileSystem {
    public:
        // The first temporary path asked for, which is refused.
        std::string firstTried;
        // The last path accepted afterwards.
        std::string used;
        int Create(const std::string& path, int& handle) override
        {
            return Taken(path) ? EEXIST : PosixFileSystem::Create(path, handle);
        }
        int Link(int handle, const std::string& path) override
        {
            return Taken(path) ? EEXIST : PosixFileSystem::Link(handle, path);
        }

    private:
        // Only the first call, through Create or Link, finds its name taken. Every later call
        // records its path and lets it through.
        bool Taken(const std::string& path)
        {
            if (firstTried.empty()) {
                firstTried = path;
                return true;
            }
            used = path;
            return false;
        }
    } fileSystem;
    TemporaryFolder folder;
    const std::string target = folder.file("run.nck");
    SaveFileSafely(target, OldContents, fileSystem);
    EXPECT_EQ(ReadFile(target), OldContents);
    ASSERT_FALSE(fileSystem.firstTried.empty());
    // The temporary name must differ from the target's.
    EXPECT_NE(fileSystem.firstTried, target);
    // After EEXIST the save must try a different name, not the same one again.
    EXPECT_NE(fileSystem.used, fileSystem.firstTried);
}

// However many names are taken, the message says what is wrong.
TEST(SaveFileSafely, NoFreeTemporaryNameIsSaidPlainly)
{
    class EveryNameTaken : public PosixFileSystem {
    public:
        // Every create and every link is refused, so the save must stop trying and fail with a
        // message of its own.
        int Create(const std::string&, int&) override { return EEXIST; }
        int Link(int, const std::string&) override { return EEXIST; }
    } fileSystem;
    TemporaryFolder folder;
    const std::string target = folder.file("run.nck");
    WriteFile(target, OldContents);
    try {
        SaveFileSafely(target, BigContents(), fileSystem);
        FAIL() << "saved without a temporary name";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(target)
                                   + ": no free name for a temporary file in its folder");
    }
    EXPECT_EQ(ReadFile(target), OldContents);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
}

TEST(SaveFileSafely, AMissingFolderIsReported)
{
    TemporaryFolder folder;
    // The subfolder "missing" is never made.
    const std::string target = folder.file("missing/run.nck");
    PosixFileSystem fileSystem;
    try {
        SaveFileSafely(target, OldContents, fileSystem);
        FAIL() << "saved into a folder that does not exist";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(target) + ": File not found");
    }
    // The save must not create the missing folder, nor anything else.
    EXPECT_TRUE(folder.entries().empty());
}

// Real writes to a full device: the temporary file is created where it should
// be, but its bytes go to /dev/full, which refuses them with ENOSPC.
TEST(SaveFileSafely, AFullDeviceLeavesTheOldFile)
{
    // Skipped where /dev/full is missing or cannot be written.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full here";
    class FullDevice : public PosixFileSystem {
    public:
        int Write(int, std::string_view bytes, std::size_t& written) override
        {
            // The handle given is ignored, so the temporary file is created for real but stays
            // empty, and the kernel itself reports ENOSPC.
            return PosixFileSystem::Write(full.Get(), bytes, written);
        }
        FileDescriptor full{open("/dev/full", O_WRONLY | O_CLOEXEC)};
    } fileSystem;
    TemporaryFolder folder;
    const std::string target = folder.file("run.nck");
    WriteFile(target, OldContents);
    try {
        SaveFileSafely(target, BigContents(), fileSystem);
        FAIL() << "a write to a full device reported success";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(target) + ": Disk full");
    }
    EXPECT_EQ(ReadFile(target), OldContents);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
}

// Permission checks do not apply to root: the owner's permissions decide
// here, as they do for an ordinary user, whoever runs the tests.
TEST(SaveFileSafely, AFolderWithoutWritePermissionLeavesTheOldFile)
{
    TemporaryFolder folder;
    const std::string target = folder.file("run.nck");
    WriteFile(target, OldContents);
    // Only read and search stay for the owner, so the folder can be listed but no entry can be
    // made in it.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read
                                                    | std::filesystem::perms::owner_exec);
    OwnerPermissions fileSystem;
    try {
        SaveFileSafely(target, BigContents(), fileSystem);
        FAIL() << "saved into a read-only folder";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(target) + ": File access denied");
    }
    EXPECT_EQ(ReadFile(target), OldContents);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
}

TEST(SaveFileSafely, AReadOnlyFileIsNotReplaced)
{
    TemporaryFolder folder;
    const std::string target = folder.file("run.nck");
    WriteFile(target, OldContents);
    // The folder stays writable, so a rename could still replace the file; the save must refuse
    // it.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    OwnerPermissions fileSystem;
    EXPECT_THROW(SaveFileSafely(target, BigContents(), fileSystem), DataFileError);
    EXPECT_EQ(ReadFile(target), OldContents);
}

} // namespace
