/*
 * Checks RecoverRuns, which at start turns run journals left in the data folder into saved runs,
 * each a .nck sample file plus a .json sidecar, and checks the start-up text about what it did.
 * Journals are written through RunJournalWriter as a run would write them. Recovery names each run
 * by its journal's participant and session with the next free run number, marks it recovered and
 * stopped early, and skips damaged records while keeping the damaged journal. It leaves journals
 * still being written alone and completes interrupted two-file saves, matched by RunId, so each
 * run ends up saved once. The FileSystem is passed in, so a test can make writes fail.
 */
#include "data/FileSystem.h"
#include "data/ReadDataFile.h"
#include "data/ReadRunSidecar.h"
#include "data/WriteDataFile.h"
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

// A missing participant or session drops that part from the file names, as in sub-P08_run-01.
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
    // Gives "sub-P07_ses-1_", or "sub-P08_" without a session, or an empty prefix without either.
    const std::string prefix = (description.Participant ? "sub-" + *description.Participant + "_" : std::string())
                               + (description.Session ? "ses-" + *description.Session + "_" : std::string());
    // The writer is destroyed on return; the test of a run under way keeps its writer alive to
    // show that a live journal is not recovered.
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
    // Takes the run file's name and reads the sidecar beside it; value() throws when none can be
    // read, which fails the test.
    RunSidecar SidecarOf(const std::string& name) { return ReadRunSidecar(folder.file(name)).value(); }
};

TEST_F(RecoverRunsTest, TurnsJournalsOfDifferentLabelsIntoTheirOwnRuns)
{
    LeaveJournal(folder, Description("P07", "1"), 30);
    LeaveJournal(folder, Description("P08", std::nullopt), 12);

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.Problems, ElementsAre());
    // Entries come sorted and the journals are gone. Each label numbers its own runs from 01.
    EXPECT_THAT(folder.entries(), ElementsAre("sub-P07_ses-1_run-01.json", "sub-P07_ses-1_run-01.nck",
                                              "sub-P08_run-01.json", "sub-P08_run-01.nck"));
    // Unordered, because the order in which journals are found is not part of what is checked.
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
    // A recovered run counts as stopped early: here it has 30 samples of a RunLength of 3600.
    EXPECT_EQ(sidecar.StoppedEarly, true);
    EXPECT_EQ(sidecar.Samples, 30);
    EXPECT_EQ(sidecar.Run, 1);
    EXPECT_EQ(sidecar.ControlX, true);
    ASSERT_TRUE(sidecar.FrameTimesS.has_value());
    EXPECT_EQ(sidecar.FrameTimesS->size(), 30u);
    // Frame times come from the journal: sample 29 was appended at 29/60 s.
    EXPECT_NEAR(sidecar.FrameTimesS->back(), 29 / 60.0, 1e-6);
}

TEST_F(RecoverRunsTest, KeepsWhenEachFrameWasShownAndHow)
{
    RunSidecar description = Description("P07", "1");
    description.ShownMethod = "x11-round-trip";
    {
        PosixFileSystem writing;
        // The writer is scoped so that it closes before Recover runs.
        RunJournalWriter writer(folder.path().string(), "sub-P07_ses-1_", description, writing);
        for (int i = 0; i < 20; ++i) {
            writer.Append(SampleNumber(i), i / 60.0);
            // Shown times are kept apart from frame times, here 0.5 ms after each frame.
            writer.AppendShown(static_cast<std::size_t>(i), i / 60.0 + 0.0005);
        }
    }
    Recover();
    const RunSidecar sidecar = SidecarOf("sub-P07_ses-1_run-01.nck");
    EXPECT_EQ(sidecar.ShownMethod, "x11-round-trip");
    ASSERT_TRUE(sidecar.ShownS.has_value());
    ASSERT_EQ(sidecar.ShownS->size(), 20u);
    EXPECT_NEAR(sidecar.ShownS->back(), 19 / 60.0 + 0.0005, 1e-6);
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
    // Condition, practice flag, seed and protocol position travel in the journal's description and
    // reach the recovered sidecar unchanged.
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

    // Numbers 01 and 02 are taken, so the journal's run gets 03, and the existing run 01 file is
    // left byte for byte.
    EXPECT_THAT(recovered.FileNames, ElementsAre("sub-P07_ses-1_run-03.nck"));
    EXPECT_EQ(SidecarOf("sub-P07_ses-1_run-03.nck").Run, 3);
    EXPECT_EQ(ReadFile(folder.file("sub-P07_ses-1_run-01.nck")), "         0\r\n");
}

TEST_F(RecoverRunsTest, LeavesTheJournalOfARunUnderWayAlone)
{
    // The writer stays alive through Recover, so its journal is a run still under way; Sync puts
    // its one sample on disk first.
    RunJournalWriter underWay(folder.path().string(), "", Description(std::nullopt, std::nullopt), fileSystem);
    underWay.Append(SampleNumber(0), 0.0);
    underWay.Sync();

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.FileNames, ElementsAre());
    EXPECT_THAT(recovered.Problems, ElementsAre());
    // Only the journal itself is in the folder.
    EXPECT_EQ(folder.entries().size(), 1u);
}

TEST_F(RecoverRunsTest, RemovesAJournalThatRecordedNothing)
{
    // A journal with no samples makes no run and is deleted, not kept.
    LeaveJournal(folder, Description("P07", "1"), 0);
    const RecoveredRuns recovered = Recover();
    EXPECT_THAT(recovered.FileNames, ElementsAre());
    EXPECT_THAT(folder.entries(), ElementsAre());
}

TEST_F(RecoverRunsTest, KeepsADamagedJournalAndSaysSoWhileRecoveringTheOthers)
{
    const std::string damaged = LeaveJournal(folder, Description("P07", "1"), 5);
    std::string bytes = ReadFile(damaged);
    // Flipping a bit at byte 20 damages the header, so this journal is reported and kept as
    // written.
    bytes[20] ^= 0x10;
    WriteFile(damaged, bytes);
    // The second journal must still be recovered despite the first's problem.
    LeaveJournal(folder, Description("P08", "1"), 5);

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.FileNames, ElementsAre("sub-P08_ses-1_run-01.nck"));
    ASSERT_EQ(recovered.Problems.size(), 1u);
    EXPECT_THAT(recovered.Problems[0], HasSubstr("cannot be recovered: not a run journal: its header is damaged"));
    EXPECT_EQ(ReadFile(damaged), bytes);
}

TEST_F(RecoverRunsTest, RecoversEveryIntactRecordOfADamagedJournalAndKeepsTheJournal)
{
    const std::string journal = LeaveJournal(folder, Description("P07", "1"), 300);
    std::string bytes = ReadFile(journal);
    // Records are 64 bytes each at the file's end, so the last 300 × 64 bytes hold them. The bit
    // flips hit byte 10 of records 5, 6 and 200.
    const std::size_t records = bytes.size() - 300 * 64;
    for (const int bad : {5, 6, 200})
        bytes[records + static_cast<std::size_t>(bad) * 64 + 10] ^= 0x04;
    WriteFile(journal, bytes);

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.FileNames, ElementsAre("sub-P07_ses-1_run-01.nck"));
    // 300 − 3 = 297 samples survive, and later samples move down: index 5 now holds sample 7.
    EXPECT_EQ(SamplesOf("sub-P07_ses-1_run-01.nck").size(), 297u);
    EXPECT_EQ(SamplesOf("sub-P07_ses-1_run-01.nck")[5], SampleNumber(7));
    const RunSidecar sidecar = SidecarOf("sub-P07_ses-1_run-01.nck");
    // Missing indices are the journal's record numbers, not positions in the saved file.
    EXPECT_EQ(sidecar.MissingSamples, (std::vector<int32_t>{5, 6, 200}));
    EXPECT_EQ(sidecar.StoppedEarly, true);
    // Frame times shift with the samples: position 5 carries sample 7's time of 7/60 s.
    EXPECT_NEAR(sidecar.FrameTimesS->at(5), 7 / 60.0, 1e-6);
    // The damaged journal is kept under the run's name with a .damaged-journal.nckj ending, its
    // bytes unchanged.
    EXPECT_THAT(folder.entries(), ElementsAre("sub-P07_ses-1_run-01.damaged-journal.nckj", "sub-P07_ses-1_run-01.json",
                                              "sub-P07_ses-1_run-01.nck"));
    EXPECT_EQ(ReadFile(folder.file("sub-P07_ses-1_run-01.damaged-journal.nckj")), bytes);
    ASSERT_EQ(recovered.Damaged.size(), 1u);
    EXPECT_THAT(recovered.Damaged[0], HasSubstr("3 samples missing"));
    EXPECT_THAT(recovered.Damaged[0], HasSubstr("sub-P07_ses-1_run-01.damaged-journal.nckj"));
    // What is kept is not taken for a journal again.
    EXPECT_THAT(Recover().FileNames, ElementsAre());
}

TEST_F(RecoverRunsTest, KeepsTheRunsKeyEventsOnTheSamplesItKept)
{
    RunSidecar description = Description("P07", "1");
    description.Responses = "left|right";
    PosixFileSystem journalFileSystem;
    std::string journal;
    {
        RunJournalWriter writer(folder.path().string(), "sub-P07_ses-1_", description, journalFileSystem);
        for (int i = 0; i < 20; ++i) {
            writer.Append(SampleNumber(i), i / 60.0);
            if (i == 4)
                writer.AppendEvent({"left", true, 0.075, 4});
            if (i == 12)
                writer.AppendEvent({"left", false, 0.208, 12});
        }
        journal = writer.Path();
    }
    // Sample 2 is lost: the later events' samples move down by one.
    std::string bytes = ReadFile(journal);
    // The 20 samples and 2 events make 22 records of 64 bytes. The first event comes after sample
    // 4, so record 2 is still sample 2.
    const std::size_t records = bytes.size() - 22 * 64;
    bytes[records + 2 * 64 + 10] ^= 0x04;
    WriteFile(journal, bytes);

    Recover();

    const RunSidecar sidecar = SidecarOf("sub-P07_ses-1_run-01.nck");
    EXPECT_EQ(sidecar.Responses, "left|right");
    // With sample 2 lost, the events' sample indices drop from 4 and 12 to 3 and 11; their times
    // stay.
    EXPECT_EQ(sidecar.Events, (std::vector<RunSidecarEvent>{{"left", true, 0.075, 3},
                                                            {"left", false, 0.208, 11}}));
}

TEST_F(RecoverRunsTest, ARunWithoutKeysIsRecoveredWithoutEvents)
{
    LeaveJournal(folder, Description("P07", "1"), 5);
    Recover();
    // Without Responses, the sidecar has no event list at all, not an empty one.
    EXPECT_EQ(SidecarOf("sub-P07_ses-1_run-01.nck").Events, std::nullopt);
}

class FullDisk : public PosixFileSystem {
public:
    // Every write reports ENOSPC, as on a full disk.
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
    // Nothing half-saved remains: the folder holds only the journal, under its own name.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{std::filesystem::path(journal).filename().string()});
}

// --- every run exactly once ----------------------------------------------------

constexpr const char* RunId = "q7m2v5c8k3j9x0a1";

RunSidecar DescriptionWithId()
{
    RunSidecar description = Description("P07", "1");
    // The RunId ties a saved pair to its journal, so recovery can tell that a journal's run
    // already exists.
    description.RunId = RunId;
    return description;
}

// Where a program that ended left the pair of its run 03 ("placed": under
// its own name; "pending": waiting under its pending name; "none").
struct PairCase {
    std::string name;
    std::string sidecar;
    std::string runFile;
    bool journal;
    std::vector<std::string> entries; // afterwards, the journal's left out
    std::vector<std::string> recovered;
    bool samplesFromThePair; // the run file is the one the save wrote
};

void PrintTo(const PairCase& c, std::ostream* out)
{
    *out << c.name;
}

class ALeftPair : public RecoverRunsTest, public ::testing::WithParamInterface<PairCase> {
protected:
    void Leave(const std::string& name, const std::string& how, const std::string& text)
    {
        // "placed" writes under the real name, "pending" under a hidden name ending in .pending,
        // and "none" writes nothing.
        if (how == "placed")
            WriteFile(folder.file(name), text);
        else if (how == "pending")
            WriteFile(folder.file("." + name + ".pending"), text);
    }
};

TEST_P(ALeftPair, EndsAsExactlyOneWholeRun)
{
    const PairCase& c = GetParam();
    RunSidecar saved = DescriptionWithId();
    saved.Run = 3;
    saved.Samples = 2;
    saved.FrameTimesS = std::vector<double>{0.0, 0.1};
    const std::vector<TSample> savedSamples{SampleNumber(7), SampleNumber(8)};
    Leave("sub-P07_ses-1_run-03.json", c.sidecar, RunSidecarText(saved));
    Leave("sub-P07_ses-1_run-03.nck", c.runFile, DataFileText(savedSamples));
    if (c.journal)
        LeaveJournal(folder, DescriptionWithId(), 5);

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.Problems, ElementsAre());
    EXPECT_EQ(folder.entries(), c.entries);
    EXPECT_EQ(recovered.FileNames, c.recovered);
    if (c.samplesFromThePair) {
        EXPECT_EQ(SamplesOf("sub-P07_ses-1_run-03.nck"), savedSamples);
    }
    for (const std::string& name : c.recovered)
        EXPECT_EQ(SidecarOf(name).RunId, RunId) << name;
}

const std::vector<std::string> PairOnly = {"sub-P07_ses-1_run-03.json", "sub-P07_ses-1_run-03.nck"};
const std::vector<std::string> RecoveredAs01 = {"sub-P07_ses-1_run-01.json", "sub-P07_ses-1_run-01.nck"};

// When the run file was placed or pending, the pair is completed as run 03 and the journal is
// removed; it counts as recovered unless both files were already placed. When no run file exists,
// the sidecar is discarded and the journal becomes run 01.
INSTANTIATE_TEST_SUITE_P(
    Cases, ALeftPair,
    ::testing::Values(
        // A power cut after the save kept the journal: the run is there already.
        PairCase{"published_with_its_journal", "placed", "placed", true, PairOnly, {}, true},
        // Killed between the two renames, or before either.
        PairCase{"sidecar_placed_run_file_pending", "placed", "pending", true, PairOnly, {"sub-P07_ses-1_run-03.nck"}, true},
        PairCase{"both_pending", "pending", "pending", true, PairOnly, {"sub-P07_ses-1_run-03.nck"}, true},
        PairCase{"both_pending_without_a_journal", "pending", "pending", false, PairOnly, {"sub-P07_ses-1_run-03.nck"}, true},
        // The run file never became durable: its journal makes the run.
        PairCase{"only_the_sidecar_pending", "pending", "none", true, RecoveredAs01, {"sub-P07_ses-1_run-01.nck"}, false},
        PairCase{"a_sidecar_alone", "placed", "none", true, RecoveredAs01, {"sub-P07_ses-1_run-01.nck"}, false}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST_F(RecoverRunsTest, LeavesThePairOfASaveUnderWayAlone)
{
    // The live writer and the pending run file share a RunId, so the save is still in progress and
    // none of its files may change.
    RunJournalWriter underWay(folder.path().string(), "sub-P07_ses-1_", DescriptionWithId(), fileSystem);
    underWay.Append(SampleNumber(0), 0.0);
    underWay.Sync();
    RunSidecar saved = DescriptionWithId();
    saved.Samples = 0;
    WriteFile(folder.file("sub-P07_ses-1_run-01.json"), RunSidecarText(saved));
    WriteFile(folder.file(".sub-P07_ses-1_run-01.nck.pending"), "         0\r\n");
    const std::vector<std::string> before = folder.entries();

    const RecoveredRuns recovered = Recover();

    EXPECT_THAT(recovered.FileNames, ElementsAre());
    EXPECT_EQ(folder.entries(), before);
}

TEST_F(RecoverRunsTest, RecoversAJournalOnceEvenWhenStartedTwice)
{
    LeaveJournal(folder, DescriptionWithId(), 5);
    Recover();
    LeaveJournal(folder, DescriptionWithId(), 5); // as a power cut may bring it back
    const RecoveredRuns again = Recover();
    EXPECT_THAT(again.FileNames, ElementsAre());
    // The returned journal carries the same RunId as run 01, so it is removed without making a
    // second run.
    EXPECT_EQ(folder.entries(), RecoveredAs01);
}

TEST_F(RecoverRunsTest, StopsBetweenJournalsWhenAskedAndLeavesTheRestForTheNextStart)
{
    LeaveJournal(folder, Description("P07", "1"), 5);
    LeaveJournal(folder, Description("P08", "1"), 5);
    int asked = 0;
    // The callback is asked between journals; returning true on its second call stops after one
    // run, and the next call recovers the other.
    const RecoveredRuns recovered = RecoverRuns(folder.path().string(), fileSystem, [&] { return ++asked > 1; });
    EXPECT_EQ(recovered.FileNames.size(), 1u);
    EXPECT_EQ(RecoverRuns(folder.path().string(), fileSystem).FileNames.size(), 1u);
    // Two pairs of four files remain, and no journals.
    EXPECT_EQ(folder.entries().size(), 4u);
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

// "run" becomes "runs" past one. Problems end with a note that their journals stay. Messages about
// runs from damaged journals go into the problems text without that note, and these runs are
// counted in the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartNote,
    ::testing::Values(
        StartNoteCase{"Nothing", {}, "", ""},
        StartNoteCase{"OneRun", {{"sub-P07_run-03.nck"}, {}, {}},
                      "Recovered 1 run the program did not get to save: sub-P07_run-03.nck", ""},
        StartNoteCase{"TwoRunsAndAProblem", {{"run-01.nck", "sub-Q1_run-02.nck"}, {"It is damaged"}, {}},
                      "Recovered 2 runs the program did not get to save: run-01.nck, sub-Q1_run-02.nck",
                      "It is damaged\n\nEach such journal stays in the data folder; the next start tries again."},
        StartNoteCase{"OnlyProblems", {{}, {"A", "B"}, {}}, "",
                      "A\nB\n\nEach such journal stays in the data folder; the next start tries again."},
        StartNoteCase{"ARunFromADamagedJournal", {{"run-01.nck"}, {}, {"Run 1 lost samples."}},
                      "Recovered 1 run the program did not get to save: run-01.nck (1 from damaged journals, with "
                      "samples missing)",
                      "Run 1 lost samples."}),
    [](const ::testing::TestParamInfo<StartNoteCase>& info) { return std::string(info.param.name); });

TEST_F(RecoverRunsTest, FindsNothingInAFolderNotMadeYet)
{
    // A data folder that does not exist yet is no error: there is simply nothing to recover.
    const RecoveredRuns recovered = RecoverRuns(folder.file("not-yet"), fileSystem);
    EXPECT_THAT(recovered.FileNames, ElementsAre());
    EXPECT_THAT(recovered.Problems, ElementsAre());
}

} // namespace
