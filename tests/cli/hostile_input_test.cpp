// Hostile inputs given to necker-data: refused with a short message that
// quotes them safely and exit code 1, quickly and in bounded memory. How the
// data file reader refuses each kind is tested with the reader; here one real
// run shows its message reaching the user, and the CSV import, which is the
// tool's own reader, meets the whole table. Each run has a cap on its address
// space and a deadline.
#include "InProcess.h"
#include "RunProgram.h"

#include "data/MessageText.h"
#include "support/AddressSanitizer.h"
#include "support/CappedChild.h"
#include "support/HostileInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

// necker-data runs in under 16 MB of address space; the faults this guards
// against took gigabytes.
constexpr rlim_t AddressSpace = 64 * 1024 * 1024;
constexpr auto Deadline = std::chrono::seconds(30);

using Kind = HostileKind;

TEST(HostileRecording, IsRefusedByTheToolWithExitOneAndAShortSafeMessage)
{
    TemporaryFolder folder;
    const std::string in = folder.file("hostile.nck");
    const std::string out = folder.file("out.csv");
    WriteFile(in, "1\r\n\x1b]0;owned\x07,2,3,4,5,6\r\n");

    RunLimits limits;
#ifndef NECKER_ADDRESS_SANITIZER // its shadow memory reserves terabytes
    limits.AddressSpace = AddressSpace;
#endif
    limits.Deadline = Deadline;
    const ProgramRun run = RunNeckerData({"csv", in, "-o", out}, limits);
    ASSERT_FALSE(run.TimedOut) << "still running after the deadline";
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Err, "necker-data: " + EscapedForMessage(in)
                           + ": '\\x1b]0;owned\\x07' is not a valid floating point value\n");
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
}

class HostileCsv : public ::testing::TestWithParam<HostileCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(HostileCsv, IsNotImportedQuicklyInBoundedMemoryWithAShortSafeMessage)
{
    const HostileCase& c = GetParam();
    const std::string in = folder.file("hostile.csv");
    const std::string out = folder.file("out.nck");
    const auto growing = MakeHostileInput(c, in);

    // The child reports standard error, and standard output after a NUL.
    const ChildOutcome run = RunCappedChild(
        [&](std::string& message) {
            const ProgramRun imported = RunInProcess({"import", in, out});
            message = imported.Err + '\0' + imported.Out;
            return imported.ExitCode;
        },
        AddressSpace, Deadline);
    ASSERT_TRUE(run.finished) << "killed or still running after the deadline, exit " << run.exitCode;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.message, "necker-data: " + EscapedForMessage(in) + ": " + ExpectedMessage(c, in) + "\n" + '\0');
    EXPECT_FALSE(std::filesystem::exists(out));
}

const std::string Header = "AngleX,AngleY,DistX,DistY,MouseX,MouseY\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileCsv,
    ::testing::ValuesIn(AndNotRegularFiles({
        HostileCase{"MegabyteLine", Kind::Contents, {"1,2,3,4,5,", HostileMegabyte, "\n"},
                    "Line 1 is longer than 65536 characters"},
        HostileCase{"LongField", Kind::Contents, {"1,2,3,4,5,x", 60000, "\n"},
                    "line 1, column 6: 'x" + std::string(39, '9') + "…' is not a number"},
        HostileCase{"NulBytes", Kind::Contents, {std::string("1,2,3,4,5,6\0\0\n", 14)},
                    "line 1, column 6: '6\\0\\0' is not a number"},
        HostileCase{"EscapeBytes", Kind::Contents, {"\x1b]0;owned\x07,2,3,4,5,6\n"},
                    "line 1, column 1: '\\x1b]0;owned\\x07' is not a number"},
        HostileCase{"Sparse100GB", Kind::Sparse, {Header}, "Line 2 is longer than 65536 characters"},
        HostileCase{"GrowingFile", Kind::Growing, {Header}, "no rows of data"}})),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
