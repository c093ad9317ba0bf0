// The output written piece by piece (csv --long -o): never a partial file.
#include "cli/OutputFile.h"
#include "data/DataFileError.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// None fails no step; each other value makes one file-system call fail.
enum class Step { None, Create, SecondWrite, Flush, Close, Rename };

// The real file system with one step made to fail.
class FailingFileSystem : public PosixFileSystem {
public:
    explicit FailingFileSystem(Step step) : step_(step) {}

    int Create(const std::string& path, int& handle) override
    {
        return step_ == Step::Create ? EACCES : PosixFileSystem::Create(path, handle);
    }
    int Write(int handle, std::string_view bytes, std::size_t& written) override
    {
        // writes_ counts every Write call; with the post-increment the first call sees 0 and the
        // second sees 1, so only the second write fails with ENOSPC.
        if (step_ == Step::SecondWrite && writes_++ == 1)
            return ENOSPC;
        return PosixFileSystem::Write(handle, bytes, written);
    }
    int Flush(int handle) override { return step_ == Step::Flush ? EIO : PosixFileSystem::Flush(handle); }
    int Close(int handle) override
    {
        // The real close runs first, so the handle is released even when a failure is reported.
        const int result = PosixFileSystem::Close(handle);
        return step_ == Step::Close ? EIO : result;
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        return step_ == Step::Rename ? EXDEV : PosixFileSystem::Rename(from, to);
    }

private:
    Step step_;
    int writes_ = 0;
};

// Writes three pieces and finishes.
void WritePieces(const std::string& path, FileSystem& fileSystem)
{
    OutputFileWriter writer(path, fileSystem);
    writer.Write("file,sample\n");
    writer.Write("a.nck,0\n");
    writer.Write("a.nck,1\n");
    // Finish is the call that puts the written pieces in place of the file at path.
    writer.Finish();
}

TEST(OutputFileWriter, ReplacesTheFileWithAllPiecesOnceFinished)
{
    TemporaryFolder folder;
    const std::string path = folder.file("long.csv");
    WriteFile(path, "old");
    PosixFileSystem fileSystem;
    WritePieces(path, fileSystem);
    EXPECT_EQ(ReadFile(path), "file,sample\na.nck,0\na.nck,1\n");
    // The folder must hold only long.csv, so no working file is left behind.
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

TEST(OutputFileWriter, DroppedUnfinishedLeavesTheOldFileAndNoOther)
{
    TemporaryFolder folder;
    const std::string path = folder.file("long.csv");
    WriteFile(path, "old");
    PosixFileSystem fileSystem;
    {
        OutputFileWriter writer(path, fileSystem);
        writer.Write("half a table");
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

struct Failure {
    Step step;
    std::string message;
};

// Lets gtest print a case by its expected message.
void PrintTo(const Failure& c, std::ostream* out)
{
    *out << c.message;
}

class OutputFileWriterFailing : public ::testing::TestWithParam<Failure> {};

TEST_P(OutputFileWriterFailing, LeavesTheOldFileAndNoOtherAndSaysWhy)
{
    TemporaryFolder folder;
    const std::string path = folder.file("long.csv");
    WriteFile(path, "old");
    FailingFileSystem fileSystem(GetParam().step);
    try {
        WritePieces(path, fileSystem);
        // Reached only when WritePieces throws no DataFileError.
        FAIL() << "no failure reported";
    } catch (const DataFileError& error) {
        // The message is "Cannot save", the path, and the errno as text: EACCES and ENOSPC have
        // their own wording, and EIO and EXDEV appear as "I/O error" with their numbers, 5 and 18.
        EXPECT_EQ(std::string(error.what()), "Cannot save '" + path + "': " + GetParam().message);
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

INSTANTIATE_TEST_SUITE_P(Steps, OutputFileWriterFailing,
                         ::testing::Values(Failure{Step::Create, "File access denied"},
                                           Failure{Step::SecondWrite, "Disk full"},
                                           Failure{Step::Flush, "I/O error 5"},
                                           Failure{Step::Close, "I/O error 5"},
                                           Failure{Step::Rename, "I/O error 18"}));

} // namespace
