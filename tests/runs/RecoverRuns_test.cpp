#include "data/FileSystem.h"
#include "data/ReadDataFile.h"
#include "data/ReadRunSidecar.h"
#include "runs/RunJournal.h"
#include "runs/RunJournalWriter.h"
#include "runs/RecoverRuns.h"

#include "support/RunSidecarExample.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

RunSidecar Description(std::optional<std::string> participant, std::optional<std::string> session)
{
    RunSidecar description = SparseRunSidecar(0, 60.0);
    description.Participant = std::move(participant);
    description.Session = std::move(session);
    description.RunLength = 3600;
    description.ControlX = true;
    return description;
}

// Values a ".nck" file holds exactly.
TSample SampleNumber(int i)
{
    return TSample{i * 0.5, -i * 0.25, i * 0.125, 0.0, -i * 0.5, -1.0};
}

// A journal of `samples` samples left in `folder` by a program that ended
// before saving its run; its path.
std::string LeaveJournal(const TemporaryFolder& folder, const RunSidecar& description, int samples)
{
    PosixFileSystem fileSystem;
    const std::string prefix = (description.Participant ? "sub-" + *description.Participant + "_" : std::string())
                               + (description.Session ? "ses-" + *description.Session + "_" : std::string());
    RunJournalWriter writer(folder.path().string(), prefix, description, fileSystem);
    for (int i = 0; i < samples; ++i)
        writer.Append(SampleNumber(i), i / 60.0);
    return writer.Path();
}

class RecoverRunsTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    PosixFileSystem fileSystem;

    RecoveredRuns Recover() { return RecoverRuns(folder.path().string(), fileSystem); }
    std::vector<TSample> SamplesOf(const std::string& name) { return ReadDataFile(folder.file(name)); }
    RunSidecar SidecarOf(const std::string& name) { return ReadRunSidecar(folder.file(name)).value(); }
};

TEST_F(RecoverRunsTest, TurnsJournalsOfDifferentLabelsIntoTheirOwnRuns)
{
    LeaveJournal(folder, Description("P07", "1"), 30);
    LeaveJournal(folder, Description("P08", std::nullopt), 12);

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.Problems, ElementsAre());
    EXPECT_THAT(folder.entries(), ElementsAre("sub-P07_ses-1_run-01.json", "sub-P07_ses-1_run-01.nck",
                                              "sub-P08_run-01.json", "sub-P08_run-01.nck"));
    EXPECT_THAT(recovered.FileNames, ::testing::UnorderedElementsAre("sub-P07_ses-1_run-01.nck", "sub-P08_run-01.nck"));
    EXPECT_EQ(SamplesOf("sub-P08_run-01.nck").size(), 12u);
    EXPECT_EQ(SamplesOf("sub-P07_ses-1_run-01.nck")[29], SampleNumber(29));
}

TEST_F(RecoverRunsTest, MarksTheRunRecoveredAndStoppedEarlyWithItsFrameTimes)
{
    LeaveJournal(folder, Description("P07", "1"), 30);
    Recover();
    const RunSidecar sidecar = SidecarOf("sub-P07_ses-1_run-01.nck");
    EXPECT_EQ(sidecar.Recovered, true);
    EXPECT_EQ(sidecar.StoppedEarly, true);
    EXPECT_EQ(sidecar.Samples, 30);
    EXPECT_EQ(sidecar.Run, 1);
    EXPECT_EQ(sidecar.ControlX, true);
    ASSERT_TRUE(sidecar.FrameTimesS.has_value());
    EXPECT_EQ(sidecar.FrameTimesS->size(), 30u);
    EXPECT_NEAR(sidecar.FrameTimesS->back(), 29 / 60.0, 1e-6);
}

TEST_F(RecoverRunsTest, KeepsWhereAProtocolRunStoodBesideItsRecovery)
{
    RunSidecar description = Description("P07", "1");
    description.Condition = "track-xy_2";
    description.Practice = true;
    description.Seed = 12345u;
    description.Protocol = RunSidecarProtocol{"study.csv",
                                              "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
                                              3, 1, 4, "listed"};
    LeaveJournal(folder, description, 5);
    Recover();
    const RunSidecar sidecar = SidecarOf("sub-P07_ses-1_run-01.nck");
    EXPECT_EQ(sidecar.Recovered, true);
    EXPECT_EQ(sidecar.Condition, description.Condition);
    EXPECT_EQ(sidecar.Practice, true);
    EXPECT_EQ(sidecar.Seed, description.Seed);
    EXPECT_EQ(sidecar.Protocol, description.Protocol);
}

TEST_F(RecoverRunsTest, GivesARunTheNextFreeNumberWhenItsOwnIsTaken)
{
    // The program saved runs 1 and 2 after the journal's run began; a run's
    // sidecar alone also holds its number.
    WriteFile(folder.file("sub-P07_ses-1_run-01.nck"), "         0\r\n");
    WriteFile(folder.file("sub-P07_ses-1_run-02.json"), "{}");
    LeaveJournal(folder, Description("P07", "1"), 5);

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.FileNames, ElementsAre("sub-P07_ses-1_run-03.nck"));
    EXPECT_EQ(SidecarOf("sub-P07_ses-1_run-03.nck").Run, 3);
    EXPECT_EQ(ReadFile(folder.file("sub-P07_ses-1_run-01.nck")), "         0\r\n");
}

TEST_F(RecoverRunsTest, LeavesTheJournalOfARunUnderWayAlone)
{
    RunJournalWriter underWay(folder.path().string(), "", Description(std::nullopt, std::nullopt), fileSystem);
    underWay.Append(SampleNumber(0), 0.0);
    underWay.Sync();

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.FileNames, ElementsAre());
    EXPECT_THAT(recovered.Problems, ElementsAre());
    EXPECT_EQ(folder.entries().size(), 1u);
}

TEST_F(RecoverRunsTest, RemovesAJournalThatRecordedNothing)
{
    LeaveJournal(folder, Description("P07", "1"), 0);
    const RecoveredRuns recovered = Recover();
    EXPECT_THAT(recovered.FileNames, ElementsAre());
    EXPECT_THAT(folder.entries(), ElementsAre());
}

TEST_F(RecoverRunsTest, KeepsADamagedJournalAndSaysSoWhileRecoveringTheOthers)
{
    const std::string damaged = LeaveJournal(folder, Description("P07", "1"), 5);
    std::string bytes = ReadFile(damaged);
    bytes[20] ^= 0x10;
    WriteFile(damaged, bytes);
    LeaveJournal(folder, Description("P08", "1"), 5);

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.FileNames, ElementsAre("sub-P08_ses-1_run-01.nck"));
    ASSERT_EQ(recovered.Problems.size(), 1u);
    EXPECT_THAT(recovered.Problems[0], HasSubstr("cannot be recovered: not a run journal: its header is damaged"));
    EXPECT_EQ(ReadFile(damaged), bytes);
}

class FullDisk : public PosixFileSystem {
public:
    int Write(int, std::string_view, std::size_t&) override { return ENOSPC; }
};

TEST_F(RecoverRunsTest, KeepsTheJournalWhenTheRunCannotBeSaved)
{
    const std::string journal = LeaveJournal(folder, Description("P07", "1"), 5);
    FullDisk full;

    const RecoveredRuns recovered = RecoverRuns(folder.path().string(), full);

    EXPECT_THAT(recovered.FileNames, ElementsAre());
    ASSERT_EQ(recovered.Problems.size(), 1u);
    EXPECT_THAT(recovered.Problems[0], HasSubstr("Disk full"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{std::filesystem::path(journal).filename().string()});
}

// What the window says at start.
struct StartNoteCase {
    const char* name;
    RecoveredRuns recovered;
    std::string line;
    std::string problems;
};

class StartNote : public ::testing::TestWithParam<StartNoteCase> {};

TEST_P(StartNote, SaysWhatWasRecoveredAndWhatWasNot)
{
    EXPECT_EQ(RecoveredRunsLine(GetParam().recovered), GetParam().line);
    EXPECT_EQ(RecoveryProblemsText(GetParam().recovered), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartNote,
    ::testing::Values(
        StartNoteCase{"Nothing", {}, "", ""},
        StartNoteCase{"OneRun", {{"sub-P07_run-03.nck"}, {}},
                      "Recovered 1 run the program did not get to save: sub-P07_run-03.nck", ""},
        StartNoteCase{"TwoRunsAndAProblem", {{"run-01.nck", "sub-Q1_run-02.nck"}, {"It is damaged"}},
                      "Recovered 2 runs the program did not get to save: run-01.nck, sub-Q1_run-02.nck",
                      "It is damaged\n\nEach such journal stays in the data folder; the next start tries again."},
        StartNoteCase{"OnlyProblems", {{}, {"A", "B"}}, "",
                      "A\nB\n\nEach such journal stays in the data folder; the next start tries again."}),
    [](const ::testing::TestParamInfo<StartNoteCase>& info) { return std::string(info.param.name); });

TEST_F(RecoverRunsTest, FindsNothingInAFolderNotMadeYet)
{
    const RecoveredRuns recovered = RecoverRuns(folder.file("not-yet"), fileSystem);
    EXPECT_THAT(recovered.FileNames, ElementsAre());
    EXPECT_THAT(recovered.Problems, ElementsAre());
}

} // namespace
