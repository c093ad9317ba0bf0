// The safe save written piece by piece (csv --long -o): never a partial file.
#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "data/SaveFileSafely.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The real file system, with the second write finding the disk full.
class FullAfterOneWrite : public PosixFileSystem {
public:
    // Counts every call to Write. Only the second call fails, with ENOSPC and without touching the
    // disk; the first call and every call after the second go to the real write.
    int Write(int handle, std::string_view bytes, std::size_t& written) override
    {
        // The post-increment compares the count from before this call, so 1 means the second call.
        if (writes_++ == 1)
            return ENOSPC;
        return PosixFileSystem::Write(handle, bytes, written);
    }

private:
    int writes_ = 0;
};

// Writes three pieces and commits. Any error thrown by the writer leaves this function before
// Commit, and the writer is destroyed on the way out.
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
    // Members are initialised in declaration order, so folder must stay declared before path.
    std::string path = folder.file("long.csv");

    // Each test starts with an existing target holding "old", so it can check whether that file
    // was replaced or kept.
    void SetUp() override { WriteFile(path, "old"); }
};

TEST_F(SafeFileWriterTest, ReplacesTheFileWithAllPiecesOnceCommitted)
{
    PosixFileSystem fileSystem;
    WritePieces(path, fileSystem);
    EXPECT_EQ(ReadFile(path), "file,sample\na.nck,0\na.nck,1\n");
    // Exactly one entry, so nothing beside the target, such as a temporary file, is left after the
    // commit.
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

TEST_F(SafeFileWriterTest, DroppedUncommittedLeavesTheOldFileAndNoOther)
{
    PosixFileSystem fileSystem;
    {
        // The writer goes out of scope without Commit, so destroying it must drop the pieces
        // written so far.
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
        // Reached only if no DataFileError left WritePieces.
        FAIL() << "no failure reported";
    } catch (const DataFileError& error) {
        // The disk-full error from the second write must reach the caller as a DataFileError whose
        // text names it.
        EXPECT_THAT(error.Message(), HasSubstr("Disk full"));
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_THAT(folder.entries(), ElementsAre("long.csv"));
}

// Without --force the tool puts a file in place only where no file has the
// name, by the rename that does not replace; a device is written as ever.
struct NoReplaceCase {
    std::string name;
    // A target starting with '/' is used as it stands; any other is made a file name in the test's
    // folder.
    std::string target;                // in the test's folder, or a path of its own
    // An empty string still makes a file, an empty one, while nullopt makes none.
    std::optional<std::string> before; // the target's contents first; nothing: no file
    bool committed;
    std::string after; // the target's contents afterwards
};

void PrintTo(const NoReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class AWriterThatMayNotReplace : public ::testing::TestWithParam<NoReplaceCase> {};

TEST_P(AWriterThatMayNotReplace, PutsItsFileInPlaceOnlyWhereNoneIs)
{
    TemporaryFolder folder;
    const NoReplaceCase& c = GetParam();
    // A '/' prefix alone decides that the target is outside the folder.
    const bool ownPath = c.target.starts_with('/');
    const std::string target = ownPath ? c.target : folder.file(c.target);
    if (c.before)
        WriteFile(target, *c.before);
    PosixFileSystem fileSystem;
    bool committed = false;
    try {
        // With Replace::Never, an existing target is refused when the commit renames into place.
        SafeFileWriter writer(target, fileSystem, Replace::Never);
        writer.Write("ours");
        writer.Commit();
        committed = true;
    } catch (const FileExistsError& error) {
        // The refusal names the target, quoted, followed by " already exists".
        EXPECT_EQ(error.Message(), QuotedForMessage(target) + " already exists");
    }
    EXPECT_EQ(committed, c.committed);
    // A target outside the folder, such as a device, is not read back.
    if (!ownPath) {
        EXPECT_EQ(ReadFile(target), c.after);
    }
    // For an own path the folder must stay empty; otherwise only the target may remain.
    EXPECT_EQ(folder.entries().size(), ownPath ? 0u : 1u) << "a temporary file was left behind";
}

// A free name is taken. A name held by any file, even an empty one, is kept with its old contents.
// /dev/null exists, yet it is written into and reads back nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AWriterThatMayNotReplace,
    ::testing::Values(NoReplaceCase{"NewName", "out.csv", std::nullopt, true, "ours"},
                      NoReplaceCase{"TakenName", "out.csv", std::string("theirs"), false, "theirs"},
                      NoReplaceCase{"EmptyFileStillTakesTheName", "out.csv", std::string(), false, ""},
                      NoReplaceCase{"Device", "/dev/null", std::nullopt, true, ""}),
    [](const ::testing::TestParamInfo<NoReplaceCase>& info) { return info.param.name; });

TEST(AWriterThatMayNotReplace, LeavesANameTakenMeanwhileAlone)
{
    TemporaryFolder folder;
    const std::string target = folder.file("out.csv");
    PosixFileSystem fileSystem;
    {
        SafeFileWriter writer(target, fileSystem, Replace::Never);
        writer.Write("ours");
        // The name is taken after the writer was made, so the refusal must come from Commit itself
        // and not from a check done earlier.
        WriteFile(target, "theirs"); // another program was quicker
        // The writer is then destroyed uncommitted, and its temporary file must go too.
        EXPECT_THROW(writer.Commit(), FileExistsError);
    }
    EXPECT_EQ(ReadFile(target), "theirs");
    EXPECT_THAT(folder.entries(), ElementsAre("out.csv"));
}

} // namespace
