/*
 * Checks how the program reports where a session stands in a protocol. StandingOf reads the run
 * sidecars saved in a folder for one participant and session, and counts the protocol rows done,
 * stopped early and left. SessionStandingText turns those counts and the command line into a
 * closing message with a command to go on. ShellQuoted quotes one argument for a POSIX shell so
 * that the printed command can be pasted back.
 */
#include "protocol/SessionStanding.h"

#include "data/RunSidecar.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The protocol and every saved sidecar carry this same hash, so the saved runs name this protocol.
const std::string Hash(64, 'a');

Protocol FiveRows()
{
    Protocol protocol;
    protocol.FileName = "p.csv";
    protocol.Sha256 = Hash;
    for (int32_t row = 1; row <= 5; ++row) {
        ProtocolRow r;
        r.Row = row;
        protocol.Rows.push_back(r);
    }
    return protocol;
}

void SaveRun(TemporaryFolder& folder, int run, int32_t row, bool stopped)
{
    RunSidecar sidecar;
    sidecar.Samples = 10;
    sidecar.Participant = "P01";
    sidecar.Session = "1";
    sidecar.Run = run;
    sidecar.StoppedEarly = stopped;
    sidecar.Protocol = RunSidecarProtocol{"p.csv", Hash, row, row, 5, "listed"};
    // The name pads the run with one zero, so this helper only suits runs 1 to 9.
    std::ofstream(folder.file("sub-P01_ses-1_run-0" + std::to_string(run) + ".json")) << RunSidecarText(sidecar);
}

TEST(SessionStanding, CountsRowsDoneStoppedAndLeftFromTheSavedRuns)
{
    TemporaryFolder folder;
    SaveRun(folder, 1, 1, false);
    SaveRun(folder, 2, 2, true);
    SaveRun(folder, 3, 3, true);
    SaveRun(folder, 4, 3, false); // stopped, then run again wholly: done
    // Row 1 is done; row 2 is stopped; row 3 was stopped, then done; rows 4 and 5 have no run.
    // That gives 2 done, 1 stopped and 2 left. Session "2" has no sidecars, so all 5 rows are
    // left.
    EXPECT_EQ(StandingOf(FiveRows(), folder.path().string(), "P01", "1"), (SessionStanding{2, 1, 2}));
    EXPECT_EQ(StandingOf(FiveRows(), folder.path().string(), "P01", "2"), (SessionStanding{0, 0, 5}));
}

struct TextCase {
    const char* name;
    SessionStanding standing;
    std::vector<std::string> commandLine;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class StandingText : public testing::TestWithParam<TextCase> {};

TEST_P(StandingText, SaysWhereTheSessionStandsAndHowToGoOn)
{
    EXPECT_EQ(SessionStandingText(GetParam().standing, GetParam().commandLine), GetParam().text);
}

const std::vector<std::string> Command{"necker", "--participant", "P01", "--protocol", "my study.csv"};

// The wording follows the counts. A count of 1 takes "row". Any stopped row adds --rerun-stopped
// to the command. Nothing left changes the lead-in. A finished session prints no command. The
// protocol name containing a space comes out quoted.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandingText,
    testing::Values(
        TextCase{"RowsLeft",
                 {2, 0, 3},
                 Command,
                 "Session ended: 2 rows done, 0 stopped early, 3 left. To go on:\n"
                 "necker --participant P01 --protocol 'my study.csv'"},
        TextCase{"RowsStopped",
                 {1, 1, 3},
                 Command,
                 "Session ended: 1 row done, 1 stopped early, 3 left. To go on, running the stopped rows again at "
                 "the end:\nnecker --participant P01 --protocol 'my study.csv' --rerun-stopped"},
        TextCase{"OnlyStoppedLeft",
                 {4, 1, 0},
                 Command,
                 "Session ended: 4 rows done, 1 stopped early, 0 left. To run the stopped rows again:\n"
                 "necker --participant P01 --protocol 'my study.csv' --rerun-stopped"},
        TextCase{"Finished",
                 {5, 0, 0},
                 Command,
                 "Session ended: 5 rows done, 0 stopped early, 0 left. Every row has a run."}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ShellQuoted, LeavesPlainArgumentsAndQuotesTheRest)
{
    EXPECT_EQ(ShellQuoted("--data-dir=/tmp/runs"), "--data-dir=/tmp/runs");
    // A single quote cannot appear inside single quotes, so the quote is closed, an escaped quote
    // is added and the quote reopens.
    EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
    // An empty argument still becomes a word of its own.
    EXPECT_EQ(ShellQuoted(""), "''");
    // Quoting keeps substitution characters literal, so the shell runs nothing from them.
    EXPECT_EQ(ShellQuoted("$(rm -rf x)"), "'$(rm -rf x)'");
}

} // namespace
