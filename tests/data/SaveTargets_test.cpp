// What a save must keep of what it replaces: permissions, owner, symbolic
// links, devices and pipes; and what it must never leave behind.

#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "data/MessageText.h"
#include "data/SaveFileSafely.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Same count line as NewContents; only the values differ.
const std::string OldContents = "         1\r\n1.000,2.000,3.000,4.000,5.000,6.000\r\n";
const std::string NewContents = "         1\r\n7.000,8.000,9.000,10.000,11.000,12.000\r\n";

// lstat, so a symbolic link reports itself, not the file it points to. Its result is not checked,
// and status starts zeroed.
struct stat StatusOf(const std::string& path)
{
    struct stat status {};
    lstat(path.c_str(), &status);
    return status;
}

mode_t ModeOf(const std::string& path)
{
    // Keeps the permission bits and the setuid, setgid and sticky bits, dropping the file type.
    return StatusOf(path).st_mode & 07777;
}

// The mode a plain create gives a new file under the current umask.
mode_t CreatedMode()
{
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Entries of /dev that a save could have left there.
std::vector<std::string> StrayInDev()
{
    // The error code keeps a missing or unreadable /dev from throwing; the loop then runs over
    // nothing.
    std::vector<std::string> stray;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/dev", ignored))
        if (entry.path().filename().string().starts_with(".necker-"))
            stray.push_back(entry.path().string());
    return stray;
}

// One kind of target: how to make it, where to save, and what must hold after.
struct TargetCase {
    const char* name;
    // Set where the setup changes a file's owner, which needs root.
    bool rootOnly;
    // Builds the target in the folder, or names one outside it, and returns the path to save to.
    std::string (*make)(const TemporaryFolder& folder);             // the path to save to
    void (*check)(const TemporaryFolder& folder, const std::string& path); // after the save
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveTarget : public testing::TestWithParam<TargetCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(SaveTarget, KeepsWhatItReplacesAndLeavesNothingElse)
{
    const TargetCase& c = GetParam();
    if (c.rootOnly && geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const std::string path = c.make(folder);
    PosixFileSystem fileSystem;
    // A throw stops the test here, before check runs on a save that failed.
    ASSERT_NO_THROW(SaveFileSafely(path, NewContents, fileSystem));
    c.check(folder, path);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveTarget,
    testing::Values(
        TargetCase{"PrivateFile", false,
                   [](const TemporaryFolder& folder) {
                       const std::string path = folder.file("run.nck");
                       WriteFile(path, OldContents);
                       // A mode narrower than CreatedMode, so the replacement must copy the old
                       // mode, not take the default.
                       chmod(path.c_str(), 0600);
                       return path;
                   },
                   [](const TemporaryFolder& folder, const std::string& path) {
                       EXPECT_EQ(ReadFile(path), NewContents);
                       EXPECT_EQ(ModeOf(path), 0600u);
                       EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
                   }},
        TargetCase{"AnotherUsersGroupReadableFile", true,
                   [](const TemporaryFolder& folder) {
                       const std::string path = folder.file("run.nck");
                       WriteFile(path, OldContents);
                       // Uid and gid 1 belong to neither the test's user nor, normally, root; the
                       // replacement must keep them along with mode 0640.
                       chown(path.c_str(), 1, 1);
                       chmod(path.c_str(), 0640);
                       return path;
                   },
                   [](const TemporaryFolder& folder, const std::string& path) {
                       EXPECT_EQ(ReadFile(path), NewContents);
                       EXPECT_EQ(ModeOf(path), 0640u);
                       EXPECT_EQ(StatusOf(path).st_uid, 1u);
                       EXPECT_EQ(StatusOf(path).st_gid, 1u);
                       EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
                   }},
        TargetCase{"SymbolicLink", false,
                   [](const TemporaryFolder& folder) {
                       fs::create_directory(folder.path() / "archive");
                       const std::string real = folder.file("archive/real.nck");
                       WriteFile(real, OldContents);
                       chmod(real.c_str(), 0640);
                       // A relative link into a subfolder. The save must write to archive/real.nck
                       // and leave run.nck a link with the same text.
                       fs::create_symlink("archive/real.nck", folder.path() / "run.nck");
                       return folder.file("run.nck");
                   },
                   [](const TemporaryFolder& folder, const std::string& path) {
                       ASSERT_TRUE(fs::is_symlink(path));
                       EXPECT_EQ(fs::read_symlink(path), "archive/real.nck");
                       EXPECT_EQ(ReadFile(folder.file("archive/real.nck")), NewContents);
                       EXPECT_EQ(ModeOf(folder.file("archive/real.nck")), 0640u);
                       EXPECT_EQ(folder.entries(), (std::vector<std::string>{"archive", "run.nck"}));
                       // The archive folder is checked too, since the real file's folder is where
                       // its replacement is written.
                       EXPECT_EQ(fs::directory_iterator(folder.path() / "archive")->path().filename(), "real.nck");
                   }},
        TargetCase{"DanglingSymbolicLink", false,
                   [](const TemporaryFolder& folder) {
                       // An absolute link to a file not made yet; the save must create made.nck
                       // through it.
                       fs::create_symlink(folder.file("made.nck"), folder.path() / "run.nck");
                       return folder.file("run.nck");
                   },
                   [](const TemporaryFolder& folder, const std::string& path) {
                       ASSERT_TRUE(fs::is_symlink(path));
                       EXPECT_EQ(ReadFile(folder.file("made.nck")), NewContents);
                       // A file made through the link gets the plain create mode, since there is
                       // no old mode to keep.
                       EXPECT_EQ(ModeOf(folder.file("made.nck")), CreatedMode());
                       EXPECT_EQ(folder.entries(), (std::vector<std::string>{"made.nck", "run.nck"}));
                   }},
        TargetCase{"NewFile", false,
                   [](const TemporaryFolder& folder) { return folder.file("run.nck"); },
                   [](const TemporaryFolder& folder, const std::string& path) {
                       EXPECT_EQ(ReadFile(path), NewContents);
                       EXPECT_EQ(ModeOf(path), CreatedMode());
                       EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
                   }},
        TargetCase{"DevNull", false, [](const TemporaryFolder&) { return std::string("/dev/null"); },
                   [](const TemporaryFolder&, const std::string& path) {
                       // /dev/null must stay a character device with its 0666 mode, so it was
                       // written into, not replaced. No stray entry may be left in /dev.
                       EXPECT_TRUE(S_ISCHR(StatusOf(path).st_mode));
                       EXPECT_EQ(ModeOf(path), 0666u);
                       EXPECT_EQ(StrayInDev(), std::vector<std::string>{});
                   }},
        TargetCase{"NameOf250Bytes", false,
                   [](const TemporaryFolder& folder) {
                       // 246 bytes plus ".nck" make 250, five under the usual 255-byte limit, so a
                       // temporary name much longer than the target's would not fit.
                       const std::string path = folder.file(std::string(246, 'n') + ".nck");
                       WriteFile(path, OldContents);
                       return path;
                   },
                   [](const TemporaryFolder& folder, const std::string& path) {
                       EXPECT_EQ(ReadFile(path), NewContents);
                       EXPECT_EQ(folder.entries(), std::vector<std::string>{std::string(246, 'n') + ".nck"});
                   }}),
    [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// A pipe is written into, not replaced: the program reading it gets the data.
TEST(SaveFileSafely, APipeWithAReaderIsWrittenInto)
{
    TemporaryFolder folder;
    const std::string path = folder.file("pipe.nck");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string received;
    // The reader blocks in opening the pipe until a writer opens it, and ReadFile returns once
    // that writer closes.
    std::thread reader([&] { received = ReadFile(path); });
    // The reader may not have opened the pipe yet; the save then finds no one.
    PosixFileSystem fileSystem;
    bool saved = false;
    // A save refuses a pipe with no reader yet (see the next test), so it is retried up to 500
    // times, 2 ms apart, about one second in all.
    for (int attempt = 0; attempt < 500 && !saved; ++attempt) {
        try {
            SaveFileSafely(path, NewContents, fileSystem);
            saved = true;
        } catch (const DataFileError&) {
            usleep(2000);
        }
    }
    if (!saved) { // let the reader go
        // The reader is still blocked in opening the pipe; opening and closing a write end
        // releases it, so join cannot hang.
        const int unblock = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        close(unblock);
    }
    reader.join();
    ASSERT_TRUE(saved);
    EXPECT_EQ(received, NewContents);
    // Still a pipe, not replaced by a regular file under the same name.
    EXPECT_TRUE(S_ISFIFO(StatusOf(path).st_mode));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"pipe.nck"});
}

TEST(SaveFileSafely, APipeWithoutAReaderIsRefusedAtOnce)
{
    TemporaryFolder folder;
    const std::string path = folder.file("pipe.nck");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    PosixFileSystem fileSystem;
    try {
        SaveFileSafely(path, NewContents, fileSystem);
        FAIL() << "wrote to a pipe that nothing reads";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "Cannot save " + QuotedForMessage(path) + ": it is a pipe that nothing reads");
    }
    // The refusal leaves the pipe where it was.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"pipe.nck"});
}

// Other names for the same file keep the old contents: a save makes a new
// file, as editors and version control do.
TEST(SaveFileSafely, AHardLinkKeepsTheOldContents)
{
    TemporaryFolder folder;
    const std::string path = folder.file("run.nck");
    WriteFile(path, OldContents);
    // copy.nck is a second name for the same file as run.nck.
    fs::create_hard_link(path, folder.file("copy.nck"));
    PosixFileSystem fileSystem;
    SaveFileSafely(path, NewContents, fileSystem);
    EXPECT_EQ(ReadFile(path), NewContents);
    // The save gave run.nck a new file, so the other name still reads the old one.
    EXPECT_EQ(ReadFile(folder.file("copy.nck")), OldContents);
}

// "-o /dev/fd/N" where the shell opened N with ">>": added to, not emptied.
TEST(SaveFileSafely, AFileReachedThroughProcIsAddedTo)
{
    TemporaryFolder folder;
    const std::string path = folder.file("log.txt");
    WriteFile(path, OldContents);
    // O_APPEND stands for the shell's ">>".
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    PosixFileSystem fileSystem;
    SaveFileSafely("/proc/self/fd/" + std::to_string(fd), NewContents, fileSystem);
    close(fd);
    // Old contents followed by new ones: added to, neither emptied nor replaced.
    EXPECT_EQ(ReadFile(path), OldContents + NewContents);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"log.txt"});
}

// /dev/shm is a folder of ordinary files kept in memory: a save there
// replaces the file, as anywhere else, and is never added to it.
TEST(SaveFileSafely, AFileInSharedMemoryIsReplaced)
{
    // mkdtemp replaces the six X's to make a fresh folder.
    char folderName[] = "/dev/shm/necker-save-test-XXXXXX";
    if (mkdtemp(folderName) == nullptr)
        GTEST_SKIP() << "no /dev/shm to write in here";
    const std::string folder = folderName;
    const std::string path = folder + "/run.json";
    WriteFile(path, OldContents);
    PosixFileSystem fileSystem;
    SaveFileSafely(path, NewContents, fileSystem);
    const std::string saved = ReadFile(path);
    // Not a TemporaryFolder, so it is removed by hand, after the contents were read.
    fs::remove_all(folder);
    EXPECT_EQ(saved, NewContents);
}

// The process is killed between writing the new contents and renaming them
// into place: only the old file may remain.
TEST(SaveFileSafely, AKillMidSaveLeavesOnlyTheOldFile)
{
    TemporaryFolder folder;
    {
        PosixFileSystem probe;
        int handle = -1;
        // The test relies on an unnamed temporary file, which has no entry in the folder; where
        // none can be made, it is skipped.
        if (probe.CreateUnnamed(folder.path().string(), handle) != 0)
            GTEST_SKIP() << "no unnamed temporary files on this file system";
        probe.Close(handle);
    }
    const std::string path = folder.file("run.nck");
    WriteFile(path, OldContents);

    // The child does the save and dies in it; the parent checks what is left afterwards.
    const pid_t child = fork();
    if (child == 0) {
        class KilledAfterWriting : public PosixFileSystem {
        public:
            int Write(int handle, std::string_view bytes, std::size_t& written) override
            {
                // The new bytes are written and flushed for real; then the process kills itself
                // before any rename can happen.
                PosixFileSystem::Write(handle, bytes, written);
                PosixFileSystem::Flush(handle);
                raise(SIGKILL);
                return 0;
            }
        } fileSystem;
        try {
            SaveFileSafely(path, NewContents, fileSystem);
        } catch (...) {
        }
        // _exit skips the exit handlers and gtest teardown the child inherited from the parent.
        _exit(0); // not reached unless the kill failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have died of SIGKILL, not finished the save and exited.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadFile(path), OldContents);
    // The unnamed file vanished with the process, leaving only the target.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"run.nck"});
}

} // namespace
