/*
 * Tests saving through a FileSystem interface with SaveFileSafely, SafeFileWriter and
 * SaveFilePairAsNew, the last of which publishes two files as a pair. LoggingFileSystem wraps
 * PosixFileSystem, logs renames and folder flushes, and fails one chosen occurrence of one kind of
 * call with a chosen errno. With it the tests check the order of steps and what is left on disk
 * after each failure. The tests also cover pending names for the second file of a pair, and the
 * removal of stale temporaries left by a killed save.
 */
#include "data/DataFileError.h"
#include "data/SaveFileSafely.h"

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The real file system, keeping a log of the calls that change names and
// failing the chosen occurrence of one kind of call.
class LoggingFileSystem : public PosixFileSystem {
public:
    std::vector<std::string> log;
    // Empty by default, which matches no kind, so nothing fails.
    std::string failing;  // "create", "write", "flush", "link", "close", "rename", "flush folder"
    int failingOccurrence = 0; // counted from 0 per kind of call
    // The errno returned for the failed call; the pair tests vary it, since EEXIST is handled
    // differently from the others.
    int error = EIO;

    // CreateUnnamed and Create share the "create" counter, so an occurrence counts calls of
    // either.
    int CreateUnnamed(const std::string& folder, int& handle) override
    {
        return Fails("create") ? error : PosixFileSystem::CreateUnnamed(folder, handle);
    }
    int Create(const std::string& path, int& handle) override
    {
        return Fails("create") ? error : PosixFileSystem::Create(path, handle);
    }
    int Write(int handle, std::string_view bytes, std::size_t& written) override
    {
        return Fails("write") ? error : PosixFileSystem::Write(handle, bytes, written);
    }
    int Flush(int handle) override { return Fails("flush") ? error : PosixFileSystem::Flush(handle); }
    int Link(int handle, const std::string& path) override
    {
        return Fails("link") ? error : PosixFileSystem::Link(handle, path);
    }
    int Close(int handle) override
    {
        // The real close runs first, so the handle is released even when a failure is reported.
        // Only the returned value is replaced, which models an error that appears only at close.
        const int result = PosixFileSystem::Close(handle);
        return Fails("close") ? error : result;
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        // Logged before the call may fail, so a failed rename still appears in the log.
        log.push_back("rename to " + Name(to));
        return Fails("rename") ? error : PosixFileSystem::Rename(from, to);
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override
    {
        log.push_back("rename to " + Name(to));
        return Fails("rename") ? error : PosixFileSystem::RenameNoReplace(from, to);
    }
    int FlushFolder(const std::string& folder) override
    {
        log.push_back("flush folder " + folder);
        return Fails("flush folder") ? error : PosixFileSystem::FlushFolder(folder);
    }

private:
    // The && skips counting other kinds, so counts_ holds only calls of the failing kind. Exactly
    // one call fails, the one whose count before the increment equals failingOccurrence; later
    // calls go through.
    bool Fails(const std::string& kind) { return kind == failing && counts_[kind]++ == failingOccurrence; }
    // Keeps only the file name so expected log entries do not depend on where the temporary folder
    // is.
    static std::string Name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

    std::map<std::string, int> counts_;
};

// --- the folder is flushed once the new name is in place ---------------------

struct SaveKind {
    std::string name;
    std::function<void(const TemporaryFolder&, FileSystem&)> save;
    // The file name whose rename must be the last one before the folder flush.
    std::string lastRenamed;
};

void PrintTo(const SaveKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class EverySave : public ::testing::TestWithParam<SaveKind> {};

TEST_P(EverySave, FlushesTheFolderAfterItsLastRename)
{
    const TemporaryFolder folder;
    LoggingFileSystem fileSystem;
    // The log's last entry must be the folder flush, and the last rename before it must be the
    // final target. For a pair that is the second file, a.json.
    GetParam().save(folder, fileSystem);
    ASSERT_GE(fileSystem.log.size(), 2u);
    EXPECT_EQ(fileSystem.log.back(), "flush folder " + folder.path().string());
    const auto lastRename = std::find_if(fileSystem.log.rbegin(), fileSystem.log.rend(),
                                         [](const std::string& call) { return call.starts_with("rename"); });
    ASSERT_NE(lastRename, fileSystem.log.rend());
    EXPECT_EQ(*lastRename, "rename to " + GetParam().lastRenamed);
}

TEST_P(EverySave, ReportsAFolderThatCannotBeFlushed)
{
    const TemporaryFolder folder;
    LoggingFileSystem fileSystem;
    fileSystem.failing = "flush folder";
    // Failing to flush the folder is an error even though the rename has already put the file in
    // place.
    EXPECT_THROW(GetParam().save(folder, fileSystem), DataFileError);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EverySave,
    ::testing::Values(
        SaveKind{"a_new_file", [](const TemporaryFolder& f, FileSystem& fs) { SaveFileSafely(f.file("a.nck"), "new", fs); },
                 "a.nck"},
        SaveKind{"a_replaced_file",
                 [](const TemporaryFolder& f, FileSystem& fs) {
                     // An existing file makes SaveFileSafely replace a name rather than create
                     // one.
                     WriteFile(f.file("a.nck"), "old");
                     SaveFileSafely(f.file("a.nck"), "new", fs);
                 },
                 "a.nck"},
        SaveKind{"a_file_only_where_none_is",
                 [](const TemporaryFolder& f, FileSystem& fs) {
                     SafeFileWriter writer(f.file("a.nck"), fs, Replace::Never);
                     writer.Write("new");
                     writer.Commit();
                 },
                 "a.nck"},
        SaveKind{"a_pair",
                 [](const TemporaryFolder& f, FileSystem& fs) {
                     ASSERT_TRUE(SaveFilePairAsNew({f.file("a.nck"), "data"}, {f.file("a.json"), "{}"}, fs));
                 },
                 "a.json"}),
    [](const ::testing::TestParamInfo<SaveKind>& info) { return info.param.name; });

// --- a pair is published whole or not at all ----------------------------------

struct PairFault {
    std::string name;
    std::string failing;
    // Counted from 0, as in Fails.
    int occurrence; // of that kind of call; 1 is the second file's, or its rename
    int error;
};

void PrintTo(const PairFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class APairWhoseSecondFileFails : public ::testing::TestWithParam<PairFault> {
protected:
    TemporaryFolder folder;
    LoggingFileSystem fileSystem;

    // Sets the fault from the parameter before saving, so exactly one call of the named kind
    // fails.
    bool SavePair()
    {
        fileSystem.failing = GetParam().failing;
        fileSystem.failingOccurrence = GetParam().occurrence;
        fileSystem.error = GetParam().error;
        // Each file small enough for one write: the second write is the sidecar's.
        return SaveFilePairAsNew({folder.file("run-01.nck"), "         1\r\n1,2,3,4,5,6\r\n"},
                                 {folder.file("run-01.json"), "{\"samples\": 1}\n"}, fileSystem);
    }
};

TEST_P(APairWhoseSecondFileFails, PublishesNeitherAndSaysWhy)
{
    // A name taken at the last step is reported by returning false; every other failure throws
    // DataFileError. Either way the folder must be left with no file, temporary or pending name.
    if (GetParam().error == EEXIST) {
        EXPECT_FALSE(SavePair());
    } else {
        EXPECT_THROW(SavePair(), DataFileError);
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// Every case fails the second occurrence of its kind. The close case returns EDQUOT even though
// the real close succeeded.
INSTANTIATE_TEST_SUITE_P(
    Steps, APairWhoseSecondFileFails,
    ::testing::Values(PairFault{"cannot_be_created", "create", 1, EMFILE},
                      PairFault{"disk_full", "write", 1, ENOSPC},
                      PairFault{"quota_at_close", "close", 1, EDQUOT},
                      PairFault{"cannot_be_flushed", "flush", 1, EIO},
                      PairFault{"cannot_be_renamed", "rename", 1, EIO},
                      PairFault{"name_taken_meanwhile", "rename", 1, EEXIST}),
    [](const ::testing::TestParamInfo<PairFault>& info) { return info.param.name; });

// When the first target already exists, the save returns false, the stranger's file keeps its
// bytes, and nothing else is left in the folder.
TEST(APair, WhoseFirstNameIsTakenLeavesThatFileAloneAndWritesNoSecond)
{
    const TemporaryFolder folder;
    WriteFile(folder.file("run-01.nck"), "someone else's");
    PosixFileSystem fileSystem;
    EXPECT_FALSE(SaveFilePairAsNew({folder.file("run-01.nck"), "mine"}, {folder.file("run-01.json"), "{}"}, fileSystem));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"run-01.nck"});
    EXPECT_EQ(ReadFile(folder.file("run-01.nck")), "someone else's");
}

TEST(APair, IsSavedWhole)
{
    const TemporaryFolder folder;
    PosixFileSystem fileSystem;
    ASSERT_TRUE(SaveFilePairAsNew({folder.file("run-01.nck"), "data"}, {folder.file("run-01.json"), "{}"}, fileSystem));
    EXPECT_EQ(ReadFile(folder.file("run-01.nck")), "data");
    EXPECT_EQ(ReadFile(folder.file("run-01.json")), "{}");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"run-01.json", "run-01.nck"}));
}

// A kill between the two renames must leave the first file with the second
// waiting under a name the next start can find: never the second alone.
TEST(APair, PutsTheFirstInPlaceFirstAndEachFromItsPendingName)
{
    const TemporaryFolder folder;
    LoggingFileSystem fileSystem;
    // Here the .json file is passed first. Other renames, such as to a pending name, may sit
    // between the two checked entries, so the test only compares their relative order.
    ASSERT_TRUE(SaveFilePairAsNew({folder.file("run-01.json"), "{}"}, {folder.file("run-01.nck"), "data"}, fileSystem));
    std::vector<std::string> renames;
    for (const std::string& entry : fileSystem.log)
        if (entry.starts_with("rename to "))
            renames.push_back(entry);
    EXPECT_THAT(renames, ::testing::IsSupersetOf({"rename to run-01.json", "rename to run-01.nck"}));
    const auto at = [&](const std::string& entry) { return std::find(renames.begin(), renames.end(), entry); };
    EXPECT_LT(at("rename to run-01.json"), at("rename to run-01.nck"));
}

TEST(APair, WaitsUnderNamesTheNextStartTiesToItsTargets)
{
    // The pending name sits in the same folder, gets a dot in front and ".pending" after.
    // PendingPairTarget inverts only names with both parts, so a bare ".pending" or a ".pend"
    // suffix gives "".
    EXPECT_EQ(PendingPairPath("/data/sub-P07_run-03.nck"), "/data/.sub-P07_run-03.nck.pending");
    EXPECT_EQ(PendingPairTarget(".sub-P07_run-03.nck.pending"), "sub-P07_run-03.nck");
    for (const std::string name : {"sub-P07_run-03.nck", ".pending", "sub-P07_run-03.nck.pending", ".x.pend"})
        EXPECT_EQ(PendingPairTarget(name), "") << name;
}

// An existing pending name counts as taken, so the save returns false and leaves that file and its
// bytes alone.
TEST(APair, WhoseSecondIsAlreadyPendingIsNotSavedUnderThatName)
{
    const TemporaryFolder folder;
    WriteFile(folder.file(".run-01.nck.pending"), "another program's");
    PosixFileSystem fileSystem;
    EXPECT_FALSE(SaveFilePairAsNew({folder.file("run-01.json"), "{}"}, {folder.file("run-01.nck"), "data"}, fileSystem));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{".run-01.nck.pending"}));
    EXPECT_EQ(ReadFile(folder.file(".run-01.nck.pending")), "another program's");
}

// --- temporary files left by a killed save -------------------------------------

struct LeftOver {
    std::string name;
    std::string fileName;
    std::chrono::seconds age;
    bool folder; // a folder of that name rather than a file
    bool removed;
};

void PrintTo(const LeftOver& c, std::ostream* out)
{
    *out << c.name;
}

class ALeftOverFile : public ::testing::TestWithParam<LeftOver> {};

// Sets both access and modification times to now minus age, in whole seconds. AT_SYMLINK_NOFOLLOW
// changes a link itself rather than its target. The ASSERT returns only from this function.
void SetAge(const std::string& path, std::chrono::seconds age)
{
    const auto when = std::chrono::system_clock::now() - age;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A save into the folder removes a leftover only if it is a regular file, exactly matches the
// temporary name pattern in lower case, and is old enough. Here 120 seconds is removed while 5
// seconds is kept. The save itself must succeed in every case.
TEST_P(ALeftOverFile, IsRemovedByTheNextSaveIntoItsFolderOnlyWhenAStaleTemporary)
{
    const LeftOver& c = GetParam();
    const TemporaryFolder folder;
    const std::string path = folder.file(c.fileName);
    if (c.folder)
        std::filesystem::create_directory(path);
    else
        WriteFile(path, "half a save");
    SetAge(path, c.age);

    PosixFileSystem fileSystem;
    SaveFileSafely(folder.file("run.nck"), "new", fileSystem);
    EXPECT_EQ(std::filesystem::exists(path), !c.removed);
    EXPECT_EQ(ReadFile(folder.file("run.nck")), "new");
}

// A pending half of a pair is kept even at 48 hours, so age alone never removes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ALeftOverFile,
    ::testing::Values(LeftOver{"stale_temporary", ".necker-k3j9x0a1b2.tmp", std::chrono::seconds(120), false, true},
                      LeftOver{"fresh_temporary_of_a_save_under_way", ".necker-k3j9x0a1b2.tmp", std::chrono::seconds(5), false, false},
                      LeftOver{"folder_of_that_name", ".necker-k3j9x0a1b2.tmp", std::chrono::seconds(120), true, false},
                      LeftOver{"name_with_capitals", ".necker-K3J9X0A1B2.tmp", std::chrono::seconds(120), false, false},
                      LeftOver{"name_one_letter_longer", ".necker-k3j9x0a1b2c.tmp", std::chrono::seconds(120), false, false},
                      LeftOver{"not_hidden", "necker-k3j9x0a1b2.tmp", std::chrono::seconds(120), false, false},
                      LeftOver{"a_users_file", "notes.tmp", std::chrono::seconds(120), false, false},
                      // It may hold the only copy of a run: only the next start may put it in place.
                      LeftOver{"pending_half_of_a_pair", ".run-01.nck.pending", std::chrono::hours(48), false, false}),
    [](const ::testing::TestParamInfo<LeftOver>& info) { return info.param.name; });

} // namespace
