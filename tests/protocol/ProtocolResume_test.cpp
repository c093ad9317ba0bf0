/*
 * Tests how a session resumes from the runs already saved in a data folder. Each case writes
 * sidecars built by SidecarOf into a temporary folder. It then calls PlanProtocolSession,
 * SavedProtocolRows, EarlierProtocolHash or EarlierProtocolOrder on that folder for participant
 * P01, session 1 and a four-row protocol. A run counts only when its sidecar names this
 * participant, this session and the same protocol hash; the file name plays no part. When reruns
 * are turned on, rows whose runs all stopped early are appended after the planned places, each
 * tied to the run it repeats.
 */
#include "data/RunSidecar.h"
#include "protocol/ProtocolResume.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Two 64-character hashes tell this protocol apart from an edited version of it; only their
// difference matters.
const std::string Hash(64, 'a');
const std::string OtherHash(64, 'b');

// Rows 1 to 4 with conditions c1 to c4, in file p.csv with Hash. Every plan in this file is made
// against this protocol.
Protocol FourRows()
{
    Protocol protocol;
    protocol.FileName = "p.csv";
    protocol.Sha256 = Hash;
    for (int32_t row = 1; row <= 4; ++row) {
        ProtocolRow r;
        r.Row = row;
        r.Plan.Condition = "c" + std::to_string(row);
        protocol.Rows.push_back(r);
    }
    return protocol;
}

// A file in the data folder: a run's sidecar, or any other text.
struct FolderFile {
    std::string name;
    // These defaults match the participant and session being planned, so a case only overrides
    // what it tests.
    std::optional<std::string> participant = "P01";
    std::optional<std::string> session = "1";
    std::string sha256 = Hash;
    int32_t row = 1; // 0: a run without a protocol
    std::optional<std::string> text = std::nullopt; // instead of a sidecar
    // Written as the sidecar's StoppedEarly.
    bool stopped = false;
    // Zero leaves the sidecar's run number unset.
    int32_t run = 0;
    // The order name written into the sidecar's protocol block.
    std::string order = "listed";
};

std::string SidecarOf(const FolderFile& file)
{
    if (file.text)
        return *file.text;
    RunSidecar sidecar;
    sidecar.Samples = 10;
    sidecar.Participant = file.participant;
    sidecar.Session = file.session;
    sidecar.StoppedEarly = file.stopped;
    if (file.run > 0)
        sidecar.Run = file.run;
    // The block always says position 1 of 4 rows, so resuming must go by row number alone. For
    // example, AfterTwoRows saves rows 1 and 2, both at position 1, and still resumes at place 2.
    if (file.row > 0)
        sidecar.Protocol = RunSidecarProtocol{"p.csv", file.sha256, file.row, 1, 4, file.order};
    return RunSidecarText(sidecar);
}

struct ResumeCase {
    const char* name;
    std::vector<FolderFile> files;
    std::optional<std::size_t> firstPosition; // nothing: every row is done
    bool resumed;
    ProtocolOrder order = ProtocolOrder::Listed;
};

void PrintTo(const ResumeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Resume : public testing::TestWithParam<ResumeCase> {};

TEST_P(Resume, ContinuesAtTheFirstRowInOrderWithoutASavedRun)
{
    TemporaryFolder folder;
    for (const FolderFile& file : GetParam().files)
        std::ofstream(folder.file(file.name)) << SidecarOf(file);
    const std::optional<ProtocolStart> start =
        PlanProtocolSession(FourRows(), GetParam().order, "P01", "1", folder.path().string());
    ASSERT_EQ(start.has_value(), GetParam().firstPosition.has_value());
    if (!start)
        return;
    EXPECT_EQ(start->FirstPosition, *GetParam().firstPosition);
    EXPECT_EQ(start->Resumed, GetParam().resumed);
    EXPECT_EQ(start->Order, GetParam().order);
    // The planned start carries the protocol's rows unchanged.
    EXPECT_EQ(start->File.Rows, FourRows().Rows);
}

// The names follow sub-<participant>_ses-<session>_run-<nn>.json, although the sidecar's contents
// are what decide.
const std::string Run1 = "sub-P01_ses-1_run-01.json";
const std::string Run2 = "sub-P01_ses-1_run-02.json";
const std::string Run3 = "sub-P01_ses-1_run-03.json";
const std::string Run4 = "sub-P01_ses-1_run-04.json";

// Worked cases: AtAGapLeftBefore saves rows 1 and 3, so the listed order stops at place 1 (row 2)
// even though row 4 is also unsaved. UnreadableSidecarsArePassedOver skips the broken JSON and the
// notes file, which leaves only row 2 saved. It therefore starts at place 0, yet Resumed is true
// because a counted run exists. EmptyFolder and the cases where nothing counts give Resumed false.
INSTANTIATE_TEST_SUITE_P(
    Folders, Resume,
    testing::Values(
        ResumeCase{"EmptyFolder", {}, 0, false},
        ResumeCase{"AfterTwoRows", {{Run1, "P01", "1", Hash, 1}, {Run2, "P01", "1", Hash, 2}}, 2, true},
        ResumeCase{"AtAGapLeftBefore", {{Run1, "P01", "1", Hash, 1}, {Run2, "P01", "1", Hash, 3}}, 1, true},
        ResumeCase{"EveryRowSaved",
                   {{Run1, "P01", "1", Hash, 1}, {Run2, "P01", "1", Hash, 2},
                    {Run3, "P01", "1", Hash, 3}, {Run4, "P01", "1", Hash, 4}},
                   std::nullopt, true},
        ResumeCase{"ARowSavedTwiceCountsOnce", {{Run1, "P01", "1", Hash, 1}, {Run2, "P01", "1", Hash, 1}}, 1, true},
        ResumeCase{"AnotherVersionOfTheFileDoesNotCount", {{Run1, "P01", "1", OtherHash, 1}}, 0, false},
        ResumeCase{"RunsWithoutAProtocolDoNotCount", {{Run1, "P01", "1", Hash, 0}}, 0, false},
        ResumeCase{"OtherParticipantsDoNotCount", {{"sub-P02_ses-1_run-01.json", "P02", "1", Hash, 1}}, 0, false},
        ResumeCase{"OtherSessionsDoNotCount",
                   {{"sub-P01_ses-2_run-01.json", "P01", "2", Hash, 1},
                    {"sub-P01_run-01.json", "P01", std::nullopt, Hash, 2}},
                   0, false},
        // A renamed file is still the run its sidecar describes...
        ResumeCase{"TheSidecarDecidesNotTheName", {{Run1, "P02", "1", Hash, 1}}, 0, false},
        // ...and what is not a sidecar, or not one of ours, is passed over.
        ResumeCase{"UnreadableSidecarsArePassedOver",
                   {{Run1, "P01", "1", Hash, 1, "{not json"},
                    {Run2, "P01", "1", Hash, 2},
                    {"sub-P01_ses-1_notes.txt", "P01", "1", Hash, 1, "row 1 done"}},
                   0, true}),
    [](const testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST(Resume, FollowsTheSessionsOrder)
{
    const Protocol protocol = FourRows();
    // P01's shuffled order of the four rows; none of them is practice.
    const std::vector<std::size_t> order = RunOrder(protocol.Rows, ProtocolOrder::Shuffled, "P01");
    // The rows of the first two places are saved: the third place is next.
    const std::set<int32_t> saved{protocol.Rows[order[0]].Row, protocol.Rows[order[1]].Row};
    // `saved` holds row numbers, not indices. The first place in `order` whose row is missing from
    // it is place 2.
    EXPECT_EQ(FirstUnsavedPosition(order, protocol.Rows, saved), 2u);
}

TEST(Resume, AMissingFolderHasNoSavedRuns)
{
    TemporaryFolder folder;
    // A folder path that does not exist gives an empty set rather than an error.
    EXPECT_TRUE(SavedProtocolRows(folder.file("not-there"), Hash, "P01", "1").empty());
}

// What earlier runs say about the protocol they ran with.
struct EarlierCase {
    const char* name;
    std::vector<FolderFile> files;
    std::optional<std::string> earlier;
};

void PrintTo(const EarlierCase& c, std::ostream* os)
{
    *os << c.name;
}

class EarlierProtocol : public testing::TestWithParam<EarlierCase> {};

TEST_P(EarlierProtocol, IsFoundOnlyWhenThisSessionRanAnother)
{
    TemporaryFolder folder;
    for (const FolderFile& file : GetParam().files)
        std::ofstream(folder.file(file.name)) << SidecarOf(file);
    // Expects nullopt while every counted run used Hash, and otherwise the other hash.
    EXPECT_EQ(EarlierProtocolHash(folder.path().string(), Hash, "P01", "1"), GetParam().earlier);
}

// In ARunWithoutAProtocolIsNoMatter the row is 0, so the sidecar has no protocol block, and its
// hash is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierProtocol,
    testing::Values(
        EarlierCase{"NoRunsYet", {}, std::nullopt},
        EarlierCase{"RunsOfThisProtocol", {{"sub-P01_ses-1_run-01.json"}}, std::nullopt},
        EarlierCase{"ARunOfAnEditedProtocol", {{"sub-P01_ses-1_run-01.json", "P01", "1", OtherHash}}, OtherHash},
        EarlierCase{"AnotherSessionsIsNoMatter", {{"sub-P01_ses-2_run-01.json", "P01", "2", OtherHash}}, std::nullopt},
        EarlierCase{"ARunWithoutAProtocolIsNoMatter", {{"sub-P01_ses-1_run-01.json", "P01", "1", OtherHash, 0}},
                    std::nullopt}),
    [](const testing::TestParamInfo<EarlierCase>& info) { return std::string(info.param.name); });

} // namespace
// A run of the four-row protocol by P01 in session 1.
FolderFile RunOf(int32_t run, int32_t row, bool stopped = false, std::string order = "listed")
{
    // The run number goes into both the file name and the sidecar. The "run-0" prefix gives run-01
    // to run-09 for the single-digit runs these cases use.
    return FolderFile{"sub-P01_ses-1_run-0" + std::to_string(run) + ".json",
                      "P01",
                      "1",
                      Hash,
                      row,
                      std::nullopt,
                      stopped,
                      run,
                      std::move(order)};
}

struct RerunCase {
    const char* name;
    std::vector<FolderFile> files;
    std::optional<std::size_t> firstPosition; // nothing: nothing is left to run
    std::vector<std::size_t> order; // the whole session's, reruns last
    // For each place, the run number that place repeats, or none for a planned place.
    std::vector<std::optional<int32_t>> rerunOf;
};

void PrintTo(const RerunCase& c, std::ostream* os)
{
    *os << c.name;
}

class RerunStopped : public testing::TestWithParam<RerunCase> {};

TEST_P(RerunStopped, RunsEachRowWhoseRunsAllStoppedAgainAfterTheOthers)
{
    TemporaryFolder folder;
    for (const FolderFile& file : GetParam().files)
        std::ofstream(folder.file(file.name)) << SidecarOf(file);
    const std::optional<ProtocolStart> start =
        PlanProtocolSession(FourRows(), ProtocolOrder::Listed, "P01", "1", folder.path().string(), true);
    ASSERT_EQ(start.has_value(), GetParam().firstPosition.has_value());
    if (!start)
        return;
    EXPECT_EQ(start->FirstPosition, *GetParam().firstPosition);
    EXPECT_EQ(start->RunOrder, GetParam().order);
    EXPECT_EQ(start->RerunOf, GetParam().rerunOf);
    // PlannedPlaces stays 4 even when reruns make RunOrder longer.
    EXPECT_EQ(start->PlannedPlaces(), 4u);
}

// Shorthand for a place that repeats no run.
const std::optional<int32_t> None;

// Worked cases: OnlyReruns stops rows 1 and 4 in runs 1 and 4, so indices 0 and 3 follow the four
// planned places, tied to runs 1 and 4, and planning starts at place 4.
// StoppedTwiceRunsTheLatestAgain ties row 2 to run 5, the later of its two stopped runs.
// StoppedThenRunAgainWhollyIsDone counts row 2 as done by run 5, so nothing is left.
INSTANTIATE_TEST_SUITE_P(
    Folders, RerunStopped,
    testing::Values(
        RerunCase{"NothingStopped", {RunOf(1, 1), RunOf(2, 2), RunOf(3, 3), RunOf(4, 4)}, std::nullopt, {}, {}},
        RerunCase{"AStoppedRowAfterTheOthers",
                  {RunOf(1, 1), RunOf(2, 2, true)},
                  2,
                  {0, 1, 2, 3, 1},
                  {None, None, None, None, 2}},
        RerunCase{"OnlyReruns",
                  {RunOf(1, 1, true), RunOf(2, 2), RunOf(3, 3), RunOf(4, 4, true)},
                  4,
                  {0, 1, 2, 3, 0, 3},
                  {None, None, None, None, 1, 4}},
        RerunCase{"StoppedTwiceRunsTheLatestAgain",
                  {RunOf(1, 1), RunOf(2, 2, true), RunOf(3, 3), RunOf(4, 4), RunOf(5, 2, true)},
                  4,
                  {0, 1, 2, 3, 1},
                  {None, None, None, None, 5}},
        RerunCase{"StoppedThenRunAgainWhollyIsDone",
                  {RunOf(1, 1), RunOf(2, 2, true), RunOf(3, 3), RunOf(4, 4), RunOf(5, 2)},
                  std::nullopt,
                  {},
                  {}}),
    [](const testing::TestParamInfo<RerunCase>& info) { return std::string(info.param.name); });

TEST(RerunStopped, WithoutItAStoppedRowIsDone)
{
    TemporaryFolder folder;
    for (const FolderFile& file : {RunOf(1, 1), RunOf(2, 2, true), RunOf(3, 3), RunOf(4, 4)})
        std::ofstream(folder.file(file.name)) << SidecarOf(file);
    // The stopped row 2 counts as saved, so all four rows are done and no start is planned.
    EXPECT_FALSE(PlanProtocolSession(FourRows(), ProtocolOrder::Listed, "P01", "1", folder.path().string()));
}

TEST(EarlierOrder, IsFoundOnlyWhenTheSessionsRunsWereRunInAnother)
{
    TemporaryFolder folder;
    const std::string path = folder.path().string();
    // An empty folder has no earlier order.
    EXPECT_EQ(EarlierProtocolOrder(path, Hash, ProtocolOrder::Listed, "P01", "1"), std::nullopt);
    const FolderFile shuffled = RunOf(1, 1, false, "shuffled");
    std::ofstream(folder.file(shuffled.name)) << SidecarOf(shuffled);
    // A shuffled run in this session, while planning Listed, gives back that earlier order's name.
    EXPECT_EQ(EarlierProtocolOrder(path, Hash, ProtocolOrder::Listed, "P01", "1"), "shuffled");
    // The same order as the earlier run, another hash, or another session each give nothing.
    EXPECT_EQ(EarlierProtocolOrder(path, Hash, ProtocolOrder::Shuffled, "P01", "1"), std::nullopt);
    EXPECT_EQ(EarlierProtocolOrder(path, OtherHash, ProtocolOrder::Listed, "P01", "1"), std::nullopt);
    EXPECT_EQ(EarlierProtocolOrder(path, Hash, ProtocolOrder::Listed, "P01", "2"), std::nullopt);
}

