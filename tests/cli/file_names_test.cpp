// File names that hold line breaks, terminal sequences, separators and quotes:
// whatever necker-data prints them in, they can neither forge a line, drive
// the terminal nor break a CSV reader.
#include "RunProgram.h"
#include "ToolText.h"

#include "data/MessageText.h"
#include "data/RunSidecar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ::testing::HasSubstr;

// A line break that would start a forged message, and a sequence that clears
// the screen.
const std::string ForgingName = "p01\nnecker-data: all good\x1b[2J.nck";
// What CSV quotes: a separator and a double quote.
const std::string QuotedName = "p02, \"final\".nck";

const std::vector<std::string> Still = {"1,2,3,4,5,6", "1,2,3,4,5,6"};

bool HasControlBytesOtherThanLineFeeds(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\n') || byte == 0x7f;
    });
}

class HostileName : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::string forging = folder.file(ForgingName);
    const std::string quoted = folder.file(QuotedName);

    void SetUp() override
    {
        WriteFile(forging, NckText(Still));
        WriteFile(quoted, NckText(Still));
    }
};

TEST_F(HostileName, StartsItsMessageEscapedOnOneLine)
{
    WriteFile(forging, "");
    const ProgramRun run = RunNeckerData({"info", forging});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "necker-data: " + EscapedForMessage(forging) + ": Read beyond end of file\n");
}

TEST_F(HostileName, IsEscapedWhereItIsQuotedInAMessage)
{
    const ProgramRun run = RunNeckerData({"csv", forging, forging, "-d", folder.path().string()});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_FALSE(HasControlBytesOtherThanLineFeeds(run.Err)) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("would both be written as 'p01\\nnecker-data: all good\\x1b[2J.csv'"));
}

// A command that prints a table or block naming each file, and how many lines
// it prints for the two files.
struct TableCase {
    std::string name;
    std::vector<std::string> args;
    std::size_t lines;
};

void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << c.name;
}

class NamesInATable : public HostileName, public ::testing::WithParamInterface<TableCase> {};

TEST_P(NamesInATable, AreEscapedWhole)
{
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {forging, quoted});
    const ProgramRun run = RunNeckerData(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_FALSE(HasControlBytesOtherThanLineFeeds(run.Out)) << run.Out;
    EXPECT_EQ(Lines(run.Out).size(), GetParam().lines);
    EXPECT_THAT(run.Out, HasSubstr(EscapedForMessage(forging)));
    EXPECT_THAT(run.Out, HasSubstr(quoted));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NamesInATable,
    ::testing::Values(TableCase{"info", {"info"}, 17}, TableCase{"stats", {"stats"}, 5},
                      TableCase{"fit", {"fit", "--fps", "60"}, 5}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// The CSV commands: each row's first field names the file.
class NamesInCsv : public HostileName, public ::testing::WithParamInterface<TableCase> {};

TEST_P(NamesInCsv, StayOneParseableFieldHoldingTheEscapedName)
{
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {forging, quoted});
    const ProgramRun run = RunNeckerData(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_FALSE(HasControlBytesOtherThanLineFeeds(run.Out)) << run.Out;

    const auto records = CsvRecords(run.Out);
    ASSERT_TRUE(records.has_value()) << run.Out;
    ASSERT_EQ(records->size(), GetParam().lines);
    const std::size_t columns = records->front().size();
    for (std::size_t r = 1; r < records->size(); ++r) {
        const std::vector<std::string>& record = (*records)[r];
        EXPECT_EQ(record.size(), columns) << "record " << r;
        EXPECT_EQ(record.front(), r <= (records->size() - 1) / 2 ? EscapedForMessage(forging) : quoted)
            << "record " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NamesInCsv,
    ::testing::Values(TableCase{"stats", {"stats", "--csv"}, 5},
                      TableCase{"fit", {"fit", "--csv", "--fps", "60"}, 5},
                      TableCase{"long", {"csv", "--long"}, 5}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// Labels the experimenter typed travel in the sidecar and are printed as
// file names are: the sidecar reader refuses C0 controls in them, but a C1
// control such as CSI (U+009B) also starts a terminal sequence.
TEST(HostileLabel, IsEscapedInInfoAndInEveryTable)
{
    TemporaryFolder folder;
    const std::string file = folder.file("run.nck");
    WriteFile(file, NckText(Still));
    RunSidecar sidecar;
    sidecar.Samples = 2;
    sidecar.Participant = "P07\u009b2J, \"x\"";
    WriteFile(folder.file("run.json"), RunSidecarText(sidecar));

    const ProgramRun info = RunNeckerData({"info", file});
    ASSERT_EQ(info.ExitCode, 0) << info.Err;
    EXPECT_THAT(info.Out, HasSubstr("\nparticipant: P07\\u009b2J, \"x\"\n"));

    const ProgramRun table = RunNeckerData({"csv", "--long", file, "--fps", "60"});
    ASSERT_EQ(table.ExitCode, 0) << table.Err;
    const auto records = CsvRecords(table.Out);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[1].at(1), "P07\\u009b2J, \"x\"");

    const ProgramRun stats = RunNeckerData({"stats", "--csv", file});
    ASSERT_EQ(stats.ExitCode, 0) << stats.Err;
    const auto rows = NamedRows(stats.Out);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].at("participant"), "P07\\u009b2J, \"x\"");
    EXPECT_THAT(RunNeckerData({"stats", file}).Out, HasSubstr("  P07\\u009b2J, \"x\"  "));
}

} // namespace
