/*
 * Checks ReadWholeFile against files in a temporary folder. A large file must come back byte for
 * byte. A file over a given limit and a named pipe must each be refused with a DataFileError whose
 * message quotes the path.
 */
#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "data/ReadWholeFile.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ReadWholeFile, ReadsTheWholeFile)
{
    TemporaryFolder folder;
    const std::string path = folder.file("in.csv");
    const std::string text(200'000, 'x');
    WriteFile(path, text);
    EXPECT_EQ(ReadWholeFile(path), text);
}

TEST(ReadWholeFile, AFileAboveTheLimitIsRefusedUnread)
{
    TemporaryFolder folder;
    const std::string path = folder.file("big.csv");
    // One byte over the 2 MB limit passed below, so the test sits exactly at the boundary.
    WriteFile(path, std::string(2 * 1024 * 1024 + 1, 'x'));
    try {
        ReadWholeFile(path, 2 * 1024 * 1024);
        FAIL() << "read a file above the limit";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), QuotedForMessage(path) + " is larger than 2 MB");
    }
}

TEST(ReadWholeFile, APipeIsRefusedWithoutWaitingForAWriter)
{
    TemporaryFolder folder;
    const std::string path = folder.file("pipe.csv");
    // An ordinary open of a FIFO for reading blocks until a writer appears, and this test expects
    // the refusal to come without that wait.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    try {
        ReadWholeFile(path);
        FAIL() << "read a pipe";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), QuotedForMessage(path) + " is not a regular file");
    }
}

} // namespace
