// Hostile files given to the data file reader: each must be refused with a
// clear message, quickly and in bounded memory. Each read runs in a capped
// child process (see CappedChild.h).
#include "data/DataFileError.h"
#include "data/ReadDataFile.h"
#include "support/CappedChild.h"
#include "support/HostileInput.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Room for the read itself above what the test program already maps: a few
// chunks and the samples need far less; the faults this guards against took
// gigabytes.
constexpr rlim_t ReadMemory = 64 * 1024 * 1024;
constexpr auto Deadline = std::chrono::seconds(30);

enum ReadExit { Refused = 0, Accepted = 3, OtherException = 5 };

using Kind = HostileKind;

class HostileDataFile : public testing::TestWithParam<HostileCase> {
protected:
    TemporaryFolder folder;
};

TEST_P(HostileDataFile, IsRefusedQuicklyInBoundedMemoryWithAShortSafeMessage)
{
    const HostileCase& c = GetParam();
    const std::string path = folder.file("hostile.nck");
    const auto growing = MakeHostileInput(c, path);

    const ChildOutcome read = RunCappedChild(
        [&path](std::string& message) {
            try {
                ReadDataFile(path);
            } catch (const DataFileError& error) {
                message = error.Message();
                return Refused;
            } catch (...) {
                return OtherException;
            }
            return Accepted;
        },
        ReadMemory, Deadline);
    ASSERT_TRUE(read.finished) << "killed or still running after the deadline, exit " << read.exitCode;
    EXPECT_EQ(read.exitCode, Refused) << "3: accepted, 5: not a DataFileError";
    EXPECT_EQ(read.message, ExpectedMessage(c, path));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileDataFile,
    testing::ValuesIn(AndNotRegularFiles({
        HostileCase{"MegabyteCountField", Kind::Contents, {"", HostileMegabyte, "\r\n"},
                    "'" + FortyNines + "…' is not a valid integer value"},
        HostileCase{"MegabyteNumber", Kind::Contents, {"1\r\n", HostileMegabyte, ",2,3,4,5,6\r\n"},
                    "Floating point overflow"},
        HostileCase{"MegabyteMalformedField", Kind::Contents, {"1\r\n1,x", HostileMegabyte, ",3,4,5,6\r\n"},
                    "'x" + std::string(39, '9') + "…' is not a valid floating point value"},
        HostileCase{"NulBytes", Kind::Contents, {std::string("1\r\n1,4.0\0\0,3,4,5,6\r\n", 21)},
                    "'4.0\\0\\0' is not a valid floating point value"},
        HostileCase{"EscapeBytes", Kind::Contents, {"1\r\n\x1b]0;owned\x07,2,3,4,5,6\r\n"},
                    "'\\x1b]0;owned\\x07' is not a valid floating point value"},
        HostileCase{"Sparse100GB", Kind::Sparse, {}, "'" + TwentyEscapedNuls + "…' is not a valid integer value"},
        HostileCase{"GrowingFile", Kind::Growing, {"2\r\n"},
                    "The file ends after 0 complete samples, but its count says 2"}})),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
