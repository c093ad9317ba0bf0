/*
 * Checks that SessionLock::Take gives the lock for one name prefix in a folder to one holder at a
 * time. It checks that the lock is released when the holder's object is destroyed or its process
 * dies. It also checks that a directory standing where the lock file would be raises DataFileError
 * instead of reading as a held lock.
 */
#include "data/DataFileError.h"
#include "runs/SessionLock.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SessionLock, IsHeldByOneProgramAtATime)
{
    const TemporaryFolder folder;
    std::optional<SessionLock> first = SessionLock::Take(folder.path().string(), "sub-P07_ses-2_");
    ASSERT_TRUE(first);
    // Another open of the file is another program as far as the lock goes.
    EXPECT_FALSE(SessionLock::Take(folder.path().string(), "sub-P07_ses-2_"));
    // A different prefix uses a different lock file, so it can be taken while the first prefix is
    // held.
    EXPECT_TRUE(SessionLock::Take(folder.path().string(), "sub-P07_ses-3_"));
    // Resetting the optional destroys the held lock, which frees the prefix for the next Take.
    first.reset();
    EXPECT_TRUE(SessionLock::Take(folder.path().string(), "sub-P07_ses-2_"));
}

TEST(SessionLock, AProgramThatDiesReleasesIt)
{
    const TemporaryFolder folder;
    // The child writes one byte through this pipe once it has tried for the lock, so the parent
    // tests only after the child really holds it and cannot win the race.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::optional<SessionLock> held = SessionLock::Take(folder.path().string(), "sub-P07_");
        const char byte = held ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = write(ready[1], &byte, 1);
        pause(); // killed while holding it
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_FALSE(SessionLock::Take(folder.path().string(), "sub-P07_"));
    // SIGKILL gives the child no chance to run destructors, so only the system dropping a dead
    // process's lock lets the next Take succeed; waitpid makes sure the process is gone first.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(SessionLock::Take(folder.path().string(), "sub-P07_"));
    close(ready[0]);
    close(ready[1]);
}

TEST(SessionLock, ALockFileThatIsNoFileIsSaidPlainly)
{
    const TemporaryFolder folder;
    std::filesystem::create_directory(folder.file(SessionLock::FileName("sub-P07_")));
    EXPECT_THROW(SessionLock::Take(folder.path().string(), "sub-P07_"), DataFileError);
}

} // namespace
