// Hostile inputs given to necker-data as a real process: each is refused
// with a short message that quotes it safely and exit code 1, quickly and in
// bounded memory. Each run has a cap on its address space and a deadline, so
// that a hang or a runaway allocation fails the test instead of taking the
// machine with it.
#include "RunProgram.h"

#include "data/MessageText.h"
#include "support/AddressSanitizer.h"
#include "support/HostileInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <tuple>

namespace {

// necker-data runs in under 16 MB of address space; the faults this guards
// against took gigabytes.
constexpr rlim_t AddressSpace = 64 * 1024 * 1024;
constexpr auto Deadline = std::chrono::seconds(30);

RunLimits Capped()
{
    RunLimits limits;
#ifndef NECKER_ADDRESS_SANITIZER // its shadow memory reserves terabytes
    limits.AddressSpace = AddressSpace;
#endif
    limits.Deadline = Deadline;
    return limits;
}

using Kind = HostileKind;

// A command over a ".nck" file: its arguments, with "IN" for the hostile file
// and "OUT" for an output that must not appear.
struct Command {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const Command& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<std::string> Arguments(const Command& command, const std::string& in, const std::string& out)
{
    std::vector<std::string> args = command.args;
    for (std::string& arg : args)
        arg = arg == "IN" ? in : arg == "OUT" ? out : arg;
    return args;
}

void ExpectRefused(const HostileCase& c, const std::vector<std::string>& args, const std::string& in,
                   const std::string& out)
{
    const ProgramRun run = RunNeckerData(args, Capped());
    ASSERT_FALSE(run.TimedOut) << "still running after the deadline";
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Err, "necker-data: " + EscapedForMessage(in) + ": " + ExpectedMessage(c, in) + "\n");
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
}


class HostileRecording : public ::testing::TestWithParam<std::tuple<Command, HostileCase>> {
protected:
    TemporaryFolder folder;
};

TEST_P(HostileRecording, IsRefusedQuicklyInBoundedMemoryWithAShortSafeMessage)
{
    const auto& [command, c] = GetParam();
    const std::string in = folder.file("hostile.nck");
    const std::string out = folder.file("out.csv");
    const auto growing = MakeHostileInput(c, in);
    ExpectRefused(c, Arguments(command, in, out), in, out);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileRecording,
    ::testing::Combine(
        ::testing::Values(Command{"info", {"info", "IN"}}, Command{"csv", {"csv", "IN", "-o", "OUT"}},
                          Command{"stats", {"stats", "IN"}}, Command{"fit", {"fit", "--fps", "60", "IN"}}),
        ::testing::Values(
            HostileCase{"MegabyteCountField", Kind::Contents, HostileMegabyte + "\r\n",
                        "'" + FortyNines + "…' is not a valid integer value"},
            HostileCase{"MegabyteMalformedField", Kind::Contents, "1\r\n1,x" + HostileMegabyte + ",3,4,5,6\r\n",
                        "'x" + std::string(39, '9') + "…' is not a valid floating point value"},
            HostileCase{"NulBytes", Kind::Contents, std::string("1\r\n1,4.0\0\0,3,4,5,6\r\n", 21),
                        "'4.0\\0\\0' is not a valid floating point value"},
            HostileCase{"EscapeBytes", Kind::Contents, "1\r\n\x1b]0;owned\x07,2,3,4,5,6\r\n",
                        "'\\x1b]0;owned\\x07' is not a valid floating point value"},
            HostileCase{"Fifo", Kind::Fifo, "", "<path> is not a regular file"},
            HostileCase{"DevZero", Kind::DevZero, "", "<path> is not a regular file"},
            HostileCase{"Sparse100GB", Kind::Sparse, "", "'" + TwentyEscapedNuls + "…' is not a valid integer value"},
            HostileCase{"Directory", Kind::Folder, "", "<path> is not a regular file"},
            HostileCase{"GrowingFile", Kind::Growing, "2\r\n",
                        "The file ends after 0 complete samples, but its count says 2"})),
    [](const ::testing::TestParamInfo<HostileRecording::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class HostileCsv : public ::testing::TestWithParam<HostileCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(HostileCsv, IsNotImportedQuicklyInBoundedMemoryWithAShortSafeMessage)
{
    const std::string in = folder.file("hostile.csv");
    const std::string out = folder.file("out.nck");
    const auto growing = MakeHostileInput(GetParam(), in);
    ExpectRefused(GetParam(), {"import", in, out}, in, out);
}

const std::string Header = "AngleX,AngleY,DistX,DistY,MouseX,MouseY\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileCsv,
    ::testing::Values(
        HostileCase{"MegabyteLine", Kind::Contents, "1,2,3,4,5," + HostileMegabyte + "\n",
                    "Line 1 is longer than 65536 characters"},
        HostileCase{"LongField", Kind::Contents, "1,2,3,4,5,x" + std::string(60000, '9') + "\n",
                    "line 1, column 6: 'x" + std::string(39, '9') + "…' is not a number"},
        HostileCase{"NulBytes", Kind::Contents, std::string("1,2,3,4,5,6\0\0\n", 14),
                    "line 1, column 6: '6\\0\\0' is not a number"},
        HostileCase{"EscapeBytes", Kind::Contents, "\x1b]0;owned\x07,2,3,4,5,6\n",
                    "line 1, column 1: '\\x1b]0;owned\\x07' is not a number"},
        HostileCase{"Fifo", Kind::Fifo, "", "<path> is not a regular file"},
        HostileCase{"DevZero", Kind::DevZero, "", "<path> is not a regular file"},
        HostileCase{"Sparse100GB", Kind::Sparse, Header, "Line 2 is longer than 65536 characters"},
        HostileCase{"Directory", Kind::Folder, "", "<path> is not a regular file"},
        HostileCase{"GrowingFile", Kind::Growing, Header, "no rows of data"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
