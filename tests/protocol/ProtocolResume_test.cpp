#include "data/RunSidecar.h"
#include "protocol/ProtocolResume.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string Hash(64, 'a');
const std::string OtherHash(64, 'b');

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
    std::optional<std::string> participant = "P01";
    std::optional<std::string> session = "1";
    std::string sha256 = Hash;
    int32_t row = 1; // 0: a run without a protocol
    std::optional<std::string> text = std::nullopt; // instead of a sidecar
};

std::string SidecarOf(const FolderFile& file)
{
    if (file.text)
        return *file.text;
    RunSidecar sidecar;
    sidecar.Samples = 10;
    sidecar.Participant = file.participant;
    sidecar.Session = file.session;
    if (file.row > 0)
        sidecar.Protocol = RunSidecarProtocol{"p.csv", file.sha256, file.row, 1, 4, "listed"};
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
    EXPECT_EQ(start->File.Rows, FourRows().Rows);
}

const std::string Run1 = "sub-P01_ses-1_run-01.json";
const std::string Run2 = "sub-P01_ses-1_run-02.json";
const std::string Run3 = "sub-P01_ses-1_run-03.json";
const std::string Run4 = "sub-P01_ses-1_run-04.json";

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
    const std::vector<std::size_t> order = RunOrder(protocol.Rows, ProtocolOrder::Shuffled, "P01");
    // The rows of the first two places are saved: the third place is next.
    const std::set<int32_t> saved{protocol.Rows[order[0]].Row, protocol.Rows[order[1]].Row};
    EXPECT_EQ(FirstUnsavedPosition(order, protocol.Rows, saved), 2u);
}

TEST(Resume, AMissingFolderHasNoSavedRuns)
{
    TemporaryFolder folder;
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
    EXPECT_EQ(EarlierProtocolHash(folder.path().string(), Hash, "P01", "1"), GetParam().earlier);
}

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
