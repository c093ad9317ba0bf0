// The small-file reader tells why it could not read a file, so that a reader
// built on it (the sidecar's) can say it in its own words.
#include "data/FileSource.h"
#include "data/ReadWholeFile.h"

#include "support/OwnerPermissions.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FailureCase {
    std::string name;
    std::function<void(const std::string& path)> make;
    FileReadError::Cause cause;
    bool hasReason; // the system's words come with it
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class AFileThatCannotBeRead : public ::testing::TestWithParam<FailureCase> {};

// Read as the file's owner may read it, whoever runs the tests: root reads
// any file.
TEST_P(AFileThatCannotBeRead, SaysWhyByItsCause)
{
    TemporaryFolder folder;
    const std::string path = folder.file("small.json");
    GetParam().make(path);
    OwnerPermissions fileSystem;
    try {
        ReadWholeFile(path, 16, fileSystem);
        FAIL() << "read it";
    } catch (const FileReadError& error) {
        EXPECT_EQ(error.WhatFailed(), GetParam().cause);
        EXPECT_EQ(!error.Reason().empty(), GetParam().hasReason) << error.Reason();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AFileThatCannotBeRead,
    ::testing::Values(
        FailureCase{"Missing", [](const std::string&) {}, FileReadError::Cause::Missing, true},
        FailureCase{"Unreadable",
                    [](const std::string& path) {
                        WriteFile(path, "{}");
                        std::filesystem::permissions(path, std::filesystem::perms::none);
                    },
                    FileReadError::Cause::CannotOpen, true},
        FailureCase{"Folder", [](const std::string& path) { std::filesystem::create_directory(path); },
                    FileReadError::Cause::NotRegular, false},
        FailureCase{"NamedPipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
                    FileReadError::Cause::NotRegular, false},
        FailureCase{"OverTheLimit", [](const std::string& path) { WriteFile(path, std::string(17, 'x')); },
                    FileReadError::Cause::TooLarge, false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(ReadWholeFile, TakesAFileOfExactlyTheLimit)
{
    TemporaryFolder folder;
    const std::string path = folder.file("small.json");
    WriteFile(path, std::string(16, 'x'));
    EXPECT_EQ(ReadWholeFile(path, 16), std::string(16, 'x'));
}

} // namespace
