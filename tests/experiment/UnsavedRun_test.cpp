// A run is never lost: its journal while it goes on, the run kept when its
// save fails, the questions asked before anything replaces it, and a run the
// program never got to save recovered at the next start.
#include "experiment/Experiment.h"

#include "data/FileSystem.h"
#include "data/ReadDataFile.h"
#include "data/ReadRunSidecar.h"
#include "runs/RunJournal.h"
#include "data/WriteDataFile.h"
#include "runs/RecoverRuns.h"
#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Answer = Dialogs::UnsavedRunAnswer;

// Frame period in nanoseconds, as the recovered frame times divided by 1e9 show; frames() steps
// one nanosecond past it, so each frame starts just after the previous one's period has run out.
constexpr int64_t Period45 = 22'222'222;

// The real file system, whose disk is full for run files while `full`: a
// run's pair cannot be put in place, but its journal, already open, goes on.
class DiskFullForRuns : public PosixFileSystem {
public:
    // Starts true, so in every KeptRun test a run's save fails unless the test clears it first, as
    // the crash and close tests do.
    bool full = true;

    // Only the rename that puts a finished run in place is refused; writes to files already open,
    // like the journal, go through untouched. With full cleared the real rename runs.
    int RenameNoReplace(const std::string& from, const std::string& to) override
    {
        return full ? ENOSPC : PosixFileSystem::RenameNoReplace(from, to);
    }
};

// Each test gets a fresh Necker experiment whose data folder is runs inside a temporary folder,
// with the participant and session that name the recovered files sub-P07_ses-2_run-01.
class KeptRun : public testing::Test {
protected:
    TemporaryFolder folder;
    DiskFullForRuns fileSystem;
    RecordingCanvas canvas{800, 600};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    // Declared after everything it is built from, so it is destroyed first, while the file system
    // and fakes passed to it still exist.
    std::unique_ptr<Experiment> experiment;
    // Time of the last frame fed in; SetUp's three frames leave it at 3 × (Period45 + 1).
    int64_t lastFrameStart = 0;

    void SetUp() override
    {
        SessionSettings session;
        session.Participant = "P07";
        session.Session = "2";
        session.DataDirectory = runsFolder();
        experiment = std::make_unique<Experiment>(canvas, clock, dialogs, controls, session, fileSystem);
        experiment->InitNecker();
        frames(3); // reset, then the preview
    }

    std::string runsFolder() const { return folder.file("runs"); }
    const ExperimentState& state() const { return experiment->State(); }

    // Drives frames straight through RunFrameWork with lastFrameStart; the fake clock is not
    // advanced here.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            lastFrameStart += Period45 + 1;
            experiment->RunFrameWork(lastFrameStart);
        }
    }

    // A run of `count` samples, stopped; the frame after ends it.
    void stoppedRun(int count)
    {
        experiment->StartRunClick();
        frames(count);
        experiment->StopRunClick();
        frames(1);
    }

    // Journals are picked out by IsRunJournalFileName and runFiles keeps the rest, so between them
    // they list every entry of the data folder.
    std::vector<std::string> journals() const
    {
        std::vector<std::string> names = TemporaryFolder::EntriesOf(runsFolder());
        std::erase_if(names, [](const std::string& name) { return !IsRunJournalFileName(name); });
        return names;
    }

    std::vector<std::string> runFiles() const
    {
        std::vector<std::string> names = TemporaryFolder::EntriesOf(runsFolder());
        std::erase_if(names, [](const std::string& name) { return IsRunJournalFileName(name); });
        return names;
    }
};

// The journal went with the folder: the box must not send anyone to it.
TEST_F(KeptRun, AFolderReplacedMidRunIsNotSaidToHoldTheJournal)
{
    experiment->StartRunClick();
    frames(5);
    // The journal is made on its own thread: wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (journals().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(journals().size(), 1u);
    // Moving the whole folder takes the open journal with it; a fresh empty folder under the old
    // name means the data folder exists but holds no journal when the save fails.
    std::filesystem::rename(runsFolder(), folder.file("moved-away"));
    std::filesystem::create_directory(runsFolder());
    experiment->StopRunClick();
    frames(1);

    // With the disk still full the save fails and a single error box follows; its text must not
    // point the user at a journal that is gone.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_THAT(dialogs.errors[0], HasSubstr("The run is kept in memory only"));
    EXPECT_THAT(dialogs.errors[0], HasSubstr("no longer in the data folder"));
    EXPECT_THAT(dialogs.errors[0], ::testing::Not(HasSubstr("in its journal in the data folder")));
}

TEST_F(KeptRun, AFailedSaveKeepsTheRunAndItsJournalAndSaysHowToSaveIt)
{
    // With the disk full from SetUp, this run's pair cannot be put in place.
    stoppedRun(5);

    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_THAT(dialogs.errors[0], HasSubstr("Disk full"));
    EXPECT_THAT(dialogs.errors[0], HasSubstr("The run is kept, in memory and in its journal"));
    EXPECT_THAT(dialogs.errors[0], HasSubstr("Save it with Save Data"));
    EXPECT_THAT(controls.runReports.back(), HasSubstr("late frames 0, NOT saved: Cannot save"));
    EXPECT_THAT(controls.runReports.back(), HasSubstr("Disk full"));
    EXPECT_EQ(journals().size(), 1u);
    EXPECT_THAT(runFiles(), IsEmpty());

    // Saved by hand, the run needs its journal no more.
    dialogs.saveAnswers.push_back(folder.file("rescued"));
    experiment->DataSaveClick();
    frames(1);
    EXPECT_EQ(ReadDataFile(folder.file("rescued.nck")).size(), 5u);
    EXPECT_THAT(controls.runReports.back(), EndsWith("late frames 0, saved as " + folder.file("rescued.nck")));
    EXPECT_THAT(journals(), IsEmpty());
    // Once the run is saved, closing is allowed at once, with no question about an unsaved run.
    EXPECT_TRUE(experiment->CloseRequested());
    EXPECT_THAT(dialogs.unsavedRunQuestions, IsEmpty());
}

// What replaces the kept run, and whether it went ahead.
enum class Replacing { StartRun, ViewData, Close };

// Tries the action and reports from the state whether it happened: Start Run counts only if the
// run state becomes rsRunning, View Data only if it becomes rsViewRequested, Close by what
// CloseRequested returns. The final return is reached only for a value outside the three.
bool GoesAhead(Replacing replacing, Experiment& experiment)
{
    switch (replacing) {
    case Replacing::StartRun:
        experiment.StartRunClick();
        return experiment.State().RunState == rsRunning;
    case Replacing::ViewData:
        experiment.ViewDataClick();
        return experiment.State().RunState == rsViewRequested;
    case Replacing::Close:
        return experiment.CloseRequested();
    }
    return false;
}

// The user's answers, and what must become of the run.
struct Choice {
    // Shown in each case's test name through CaseName.
    const char* name;
    Answer answer;
    bool saveDialogGivesAName; // when saving
    bool confirmsDiscard;      // when discarding
    // What GoesAhead must return for this answer.
    bool goesAhead;
    // Whether rescued.nck must hold the run and the run report must say it was saved there.
    bool savedByHand;
};

// Five answers, each crossed with the three Replacing actions for fifteen cases; only SaveAs and
// DiscardAndConfirm let the action go ahead, and Save with no name from the file dialog counts as
// cancelled.
const Choice Choices[] = {
    {"Cancel", Answer::Cancel, false, false, false, false},
    {"SaveAs", Answer::Save, true, false, true, true},
    {"SaveButCancelTheFileDialog", Answer::Save, false, false, false, false},
    {"DiscardAndConfirm", Answer::Discard, false, true, true, false},
    {"DiscardButThinkAgain", Answer::Discard, false, false, false, false},
};

class BeforeReplacingAKeptRun : public KeptRun,
                                public testing::WithParamInterface<std::tuple<Replacing, Choice>> {};

TEST_P(BeforeReplacingAKeptRun, TheUserDecidesItsFate)
{
    const auto [replacing, choice] = GetParam();
    stoppedRun(6);
    // A copy of the held samples taken before any question, to compare with the rescued file and
    // with what is held after a refusal.
    const std::vector<TSample> run(state().Data.Held().begin(), state().Data.Held().end());
    dialogs.unsavedRunAnswers.push_back(choice.answer);
    if (choice.saveDialogGivesAName)
        dialogs.saveAnswers.push_back(folder.file("rescued"));
    // Queued in every case; the discardQuestions count below checks that it is only asked after
    // Discard.
    dialogs.discardAnswers.push_back(choice.confirmsDiscard);

    EXPECT_EQ(GoesAhead(replacing, *experiment), choice.goesAhead);

    ASSERT_EQ(dialogs.unsavedRunQuestions.size(), 1u);
    EXPECT_THAT(dialogs.unsavedRunQuestions[0], HasSubstr("Run 1 (6 samples) has not been saved: Cannot save"));
    EXPECT_EQ(dialogs.discardQuestions.size(), choice.answer == Answer::Discard ? 1u : 0u);
    EXPECT_EQ(dialogs.saveTitles, choice.answer == Answer::Save
                                      ? std::vector<std::string>{"Save Data: run 1 (6 samples)"}
                                      : std::vector<std::string>{});
    if (choice.savedByHand) {
        EXPECT_EQ(ReadDataFile(folder.file("rescued.nck")), run);
        EXPECT_THAT(controls.runReports.back(), EndsWith("late frames 0, saved as " + folder.file("rescued.nck")));
    } else {
        EXPECT_THAT(controls.runReports.back(), HasSubstr("late frames 0, NOT saved: Cannot save"));
    }
    // The journal goes only with the run's fate decided.
    EXPECT_EQ(journals().size(), choice.goesAhead ? 0u : 1u);
    // Anything short of going ahead leaves the same samples held and the experiment back at its
    // preview.
    if (!choice.goesAhead) {
        EXPECT_EQ(std::vector<TSample>(state().Data.Held().begin(), state().Data.Held().end()), run);
        EXPECT_EQ(state().RunState, rsPreview);
    }
    // Holds even for SaveAs: rescued.nck is written beside the data folder, not in it, so the data
    // folder keeps only the journal or nothing.
    EXPECT_THAT(runFiles(), IsEmpty()) << "the disk is still full for runs";
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Replacing, Choice>>& info)
{
    // Indexed by the enum's value, so this list must stay in the order Replacing declares;
    // Replacing::Close with the SaveAs choice, for instance, gives Close_SaveAs.
    const char* const replacing[] = {"StartRun", "ViewData", "Close"};
    return std::string(replacing[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, BeforeReplacingAKeptRun,
                         testing::Combine(testing::Values(Replacing::StartRun, Replacing::ViewData,
                                                          Replacing::Close),
                                          testing::ValuesIn(Choices)),
                         CaseName);

TEST_F(KeptRun, EveryCloseAsksAgainUntilTheRunIsSavedOrDiscarded)
{
    // No stoppedRun here: the run is still going when the window first asks to close.
    experiment->StartRunClick();
    frames(4);
    // The window's close during the run: the save fails, the user cancels.
    EXPECT_FALSE(experiment->CloseRequested());
    EXPECT_FALSE(experiment->CloseRequested());
    EXPECT_EQ(dialogs.unsavedRunQuestions.size(), 2u);
    EXPECT_EQ(dialogs.errors.size(), 1u) << "the failure is told once";
    // All four samples stay held and the journal stays on disk after both refusals.
    EXPECT_EQ(state().Data.Count, 4);
    EXPECT_EQ(journals().size(), 1u);

    // With room again, the run is saved and the window may close.
    fileSystem.full = false;
    dialogs.unsavedRunAnswers.push_back(Answer::Save);
    dialogs.saveAnswers.push_back(folder.file("rescued"));
    EXPECT_TRUE(experiment->CloseRequested());
    // The rescued file holds the four samples, and the journal is removed once the run is saved.
    EXPECT_EQ(ReadDataFile(folder.file("rescued.nck")).size(), 4u);
    EXPECT_THAT(journals(), IsEmpty());
}

TEST_F(KeptRun, ASaveDataThatFailsAgainKeepsTheRunAndAsksAgain)
{
    stoppedRun(3);
    dialogs.unsavedRunAnswers.push_back(Answer::Save);
    // A name in a folder that does not exist, so this Save Data fails too, with File not found.
    dialogs.saveAnswers.push_back(folder.file("no-such-folder/rescued"));
    EXPECT_FALSE(GoesAhead(Replacing::StartRun, *experiment));
    // errors[0] is the disk-full box from the stopped run; errors[1] comes from the failed Save
    // Data.
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_THAT(dialogs.errors[1], HasSubstr("File not found"));
    EXPECT_THAT(dialogs.errors[1], HasSubstr("The run is kept"));
    // The run is still unsaved, so a close asks once more; with no answer queued it does not
    // close.
    EXPECT_FALSE(GoesAhead(Replacing::Close, *experiment));
    EXPECT_EQ(dialogs.unsavedRunQuestions.size(), 2u);
}

TEST_F(KeptRun, AProgramThatEndsMidRunLeavesAJournalTheNextStartRecovers)
{
    // The disk has room, yet the run is never stopped, so nothing but its journal reaches the data
    // folder.
    fileSystem.full = false;
    experiment->StartRunClick();
    frames(7);
    const std::vector<TSample> recorded(state().Data.Held().begin(), state().Data.Held().end());
    experiment.reset(); // ended without its run saved, as by a crash

    // Recovery turns the journal into the run's pair, a .json sidecar and a .nck data file, and
    // the folder lists only those two afterwards, with no journal left.
    const RecoveredRuns recovered = RecoverRuns(runsFolder(), fileSystem);
    EXPECT_THAT(recovered.Problems, IsEmpty());
    ASSERT_THAT(recovered.FileNames, ElementsAre("sub-P07_ses-2_run-01.nck"));
    EXPECT_THAT(TemporaryFolder::EntriesOf(runsFolder()),
                ElementsAre("sub-P07_ses-2_run-01.json", "sub-P07_ses-2_run-01.nck"));
    EXPECT_EQ(ReadDataFile(folder.file("runs/sub-P07_ses-2_run-01.nck")), recorded);
    const RunSidecar sidecar = ReadRunSidecar(folder.file("runs/sub-P07_ses-2_run-01.nck")).value();
    EXPECT_EQ(sidecar.Participant, "P07");
    EXPECT_EQ(sidecar.Session, "2");
    EXPECT_EQ(sidecar.Samples, 7);
    // RunLength is the planned length, not the 7 samples recorded, which is why StoppedEarly is
    // true.
    EXPECT_EQ(sidecar.RunLength, 2700);
    EXPECT_EQ(sidecar.StoppedEarly, true);
    EXPECT_EQ(sidecar.Recovered, true);
    ASSERT_TRUE(sidecar.FrameTimesS);
    ASSERT_EQ(sidecar.FrameTimesS->size(), 7u);
    // Frame times are in seconds from the run's first frame: sample i is i × (Period45 + 1) ns
    // after it, so sample 1 expects 0.022222223 s, within half a microsecond.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR((*sidecar.FrameTimesS)[i], i * (Period45 + 1) / 1e9, 0.5e-6) << i;
}

// Built without session settings or a file system, the experiment has no data folder, and closing
// mid-run goes ahead without an error box or a question about the run.
TEST(UnsavedRunWithoutAFolder, KeepsNoJournalAndNeverAsks)
{
    RecordingCanvas canvas{800, 600};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    Experiment experiment(canvas, clock, dialogs, controls);
    experiment.InitNecker();
    int64_t start = 0;
    experiment.StartRunClick();
    for (int i = 0; i < 4; ++i)
        experiment.RunFrameWork(start += Period45 + 1);
    EXPECT_TRUE(experiment.CloseRequested());
    EXPECT_THAT(dialogs.errors, IsEmpty());
    EXPECT_THAT(dialogs.unsavedRunQuestions, IsEmpty());
}

} // namespace
