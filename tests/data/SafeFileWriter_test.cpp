// The safe save written piece by piece (csv --long -o): never a partial file.
#include "data/DataFileError.h"
#include "data/SaveFileSafely.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The real file system, with the second write finding the disk full.
class FullAfterOneWrite : public PosixFileSystem {
public:
    int Write(int handle, std::string_view bytes, std::size_t& written) override
    {
        if (writes_++ == 1)
            return ENOSPC;
        return PosixFileSystem::Write(handle, bytes, written);
    }

private:
    int writes_ = 0;
};

void WritePieces(const std::string& path, FileSystem& fileSystem)
{
    SafeFileWriter writer(path, fileSystem);
    writer.Write("file,sample\n");
    writer.Write("a.nck,0\n");
    writer.Write("a.nck,1\n");
    writer.Commit();
}

class SafeFileWriterTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::string path = folder.file("long.csv");

    void SetUp() override { WriteFile(path, "old"); }
};

TEST_F(SafeFileWriterTest, ReplacesTheFileWithAllPiecesOnceCommitted)
{
    PosixFileSystem fileSystem;
    WritePieces(path, fileSystem);
    EXPECT_EQ(ReadFile(path), "file,sample\na.nck,0\na.nck,1\n");
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

TEST_F(SafeFileWriterTest, DroppedUncommittedLeavesTheOldFileAndNoOther)
{
    PosixFileSystem fileSystem;
    {
        SafeFileWriter writer(path, fileSystem);
        writer.Write("half a table");
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

TEST_F(SafeFileWriterTest, AFailedPieceLeavesTheOldFileAndNoOtherAndSaysWhy)
{
    FullAfterOneWrite fileSystem;
    try {
        WritePieces(path, fileSystem);
        FAIL() << "no failure reported";
    } catch (const DataFileError& error) {
        EXPECT_THAT(error.Message(), HasSubstr("Disk full"));
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

TEST_F(SafeFileWriterTest, CommitAsNewLeavesATakenNameAlone)
{
    PosixFileSystem fileSystem;
    SafeFileWriter writer(path, fileSystem);
    writer.Write("new");
    EXPECT_FALSE(writer.CommitAsNew());
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

TEST_F(SafeFileWriterTest, CommitAsNewLeavesANameTakenMeanwhileAlone)
{
    const std::string fresh = folder.file("run-01.nck");
    PosixFileSystem fileSystem;
    SafeFileWriter writer(fresh, fileSystem);
    writer.Write("ours");
    WriteFile(fresh, "theirs"); // another program was quicker
    EXPECT_FALSE(writer.CommitAsNew());
    EXPECT_EQ(ReadFile(fresh), "theirs");
}

TEST_F(SafeFileWriterTest, CommitAsNewPutsANewFileInPlace)
{
    const std::string fresh = folder.file("run-01.nck");
    PosixFileSystem fileSystem;
    SafeFileWriter writer(fresh, fileSystem);
    writer.Write("ours");
    EXPECT_TRUE(writer.CommitAsNew());
    EXPECT_EQ(ReadFile(fresh), "ours");
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv", "run-01.nck"));
}

} // namespace
