/*
 * Drives an Experiment through a three-row protocol frame by frame, using a fake canvas, clock,
 * dialogs and controls, and checks what each run leaves on disk, on the participant's screens and
 * in the experimenter's standing. The ProtocolRun fixture starts a session in SetUp, and its start
 * helper can replace that experiment with a new session in the middle of a test. frames advances a
 * timestamp held by the fixture and hands it to RunFrameWork, while clock.now is set by hand only
 * where a test times something. Saved runs are read back through ReadDataFile and ReadRunSidecar,
 * and a killed run through its journal.
 */
#include "experiment/Experiment.h"

#include "data/ReadDataFile.h"
#include "data/ReadRunSidecar.h"
#include "runs/RunId.h"
#include "runs/RunJournal.h"
#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A practice row at 15 fps with a seed, a row at 60 fps with every switch on
// and no seed, and a seeded row at 22.5 fps with fixed angles of its own and
// its disturbance counted in seconds. They
// run shuffled as 1, 3, 2, so a row's place in the file and in the order differ.
Protocol ThreeRows()
{
    // FrameRate is given here in tenths of a frame per second: the rows' 150, 600 and 225 come
    // back in the sidecars as 15, 60 and 22.5. Each RunLength is DurationS times that rate, e.g. 2
    // s at 15 fps gives 30 samples.
    Protocol protocol;
    protocol.FileName = "study.csv";
    protocol.Sha256 = std::string(64, 'a');

    ProtocolRow warmup;
    warmup.Row = 1;
    warmup.Plan.Condition = "warmup";
    warmup.Plan.Practice = true;
    warmup.Plan.Axes.ControlX = true;
    warmup.Plan.Axes.DisturbX = true;
    warmup.Plan.FrameRate = 150;
    warmup.DurationS = 2;
    warmup.Plan.RunLength = 30;
    warmup.Plan.Seed = 7;

    ProtocolRow tracking;
    tracking.Row = 2;
    tracking.Plan.Condition = "tracking";
    tracking.Plan.Axes.ControlX = tracking.Plan.Axes.ControlY = tracking.Plan.Axes.DisturbX = tracking.Plan.Axes.DisturbY = true;
    tracking.Plan.FrameRate = 600;
    tracking.DurationS = 1;
    // No seed on this row, so its sidecar records none and its generator fields go unchecked.
    tracking.Plan.RunLength = 60;

    ProtocolRow fixed;
    fixed.Row = 3;
    fixed.Plan.Condition = "fixed";
    fixed.Plan.Axes.DisturbY = true;
    fixed.Plan.Axes.SetX = 0.4;
    fixed.Plan.Axes.SetY = -0.3;
    fixed.Plan.FrameRate = 225;
    fixed.DurationS = 2;
    fixed.Plan.RunLength = 45;
    fixed.Plan.Seed = 12345;
    // Only this row counts its disturbance in seconds; the other rows' sidecars say "frame".
    fixed.Plan.DistClock = DisturbanceClock::Time;

    protocol.Rows = {warmup, tracking, fixed};
    return protocol;
}

ProtocolStart ShuffledStart(std::size_t firstPosition = 0)
{
    ProtocolStart start;
    start.File = ThreeRows();
    start.Order = ProtocolOrder::Shuffled;
    // These are indices into Rows: run 1 is row 1, run 2 is row 3 and run 3 is row 2, which is
    // what the EachRowsRun cases expect.
    start.RunOrder = {0, 2, 1};
    start.FirstPosition = firstPosition;
    // Positions count from 0, so any start after the first position is a resumed session.
    start.Resumed = firstPosition > 0;
    return start;
}

// An experiment running a protocol, its runs saved into a folder of the
// test's, driven frame by frame as the frame loop would drive it.
class ProtocolRun : public testing::Test {
protected:
    TemporaryFolder folder;
    RecordingCanvas canvas{800, 600};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    // Held by pointer so that start can build a fresh session mid-test, and so a test can destroy
    // the experiment without a save.
    std::unique_ptr<Experiment> experiment;
    // Frame timestamps, in the same nanosecond units as clock.now. It is never reset, so a
    // restarted session's frames keep counting on from the earlier ones.
    int64_t lastFrameStart = 0;

    // Every test begins with the shuffled protocol's first participant screen already up.
    void SetUp() override { start(ShuffledStart(), folder.file("runs")); }

    void start(ProtocolStart protocol, const std::string& dataDirectory, std::optional<uint32_t> seed = {})
    {
        SessionSettings session;
        session.Participant = "P01";
        session.Session = "1";
        session.DataDirectory = dataDirectory;
        session.Seed = seed;
        session.Protocol = std::move(protocol);
        session.CommandLine = {"necker", "--participant", "P01"};
        // Clearing the controls stops an earlier session's screens and standings from counting
        // toward the new one.
        controls = FakeControls();
        experiment = std::make_unique<Experiment>(canvas, clock, dialogs, controls, session);
        experiment->InitNecker();
        // Two frames are enough to bring up the first participant screen: right after start, the
        // tests find exactly one screen recorded.
        frames(2);
    }

    const ExperimentState& state() const { return experiment->State(); }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // A step of 10'000'000 ns is 10 ms per frame.
            lastFrameStart += 10'000'000;
            experiment->RunFrameWork(lastFrameStart);
        }
    }

    // Clicks the start mark and lets frames run until the next screen is up;
    // the frames the run took.
    int runToNextScreen()
    {
        // The click moves the state off the participant screen at once. The count is therefore the
        // frames spent running plus the one that ends the run, e.g. 31 for a 30-sample row.
        experiment->StartMarkClick(StageFacts{808, 60.0});
        int count = 0;
        // A closed view also ends the loop. The 5000-frame cap turns a run that never ends into
        // failed expectations instead of a hang.
        while (state().RunState != rsParticipantScreen && controls.view != FakeControls::View::Closed
               && count < 5000) {
            frames(1);
            ++count;
        }
        return count;
    }

    // Only one digit follows "run-0", so this names runs 1 to 9.
    std::string runFile(int run) { return folder.file("runs/sub-P01_ses-1_run-0" + std::to_string(run) + ".nck"); }
};

// What the run of one row must have been, written out from ThreeRows.
struct RowRunCase {
    const char* name;
    int run; // its number in the folder: its place in the order
    std::string condition;
    bool practice;
    std::optional<uint32_t> seed;
    int32_t row;
    double frameRate;
    // Expected as the data file's length and as the sidecar's RunLength and Samples, because no
    // run here stops early.
    int32_t samples;
    bool controlX, controlY, disturbX, disturbY;
    double setX, setY;
    std::string clock;
};

// Gives gtest the case's name to print instead of a dump of its bytes.
void PrintTo(const RowRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class EachRowsRun : public ProtocolRun, public testing::WithParamInterface<RowRunCase> {};

TEST_P(EachRowsRun, RecordsTheRowsSettingsAndDescribesThem)
{
    const RowRunCase& c = GetParam();
    // All three runs finish first, so each case checks a file written somewhere in a full session,
    // not only the first run's.
    for (int i = 0; i < 3; ++i)
        runToNextScreen();

    EXPECT_EQ(ReadDataFile(runFile(c.run)).size(), static_cast<std::size_t>(c.samples));
    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile(c.run));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->Condition, c.condition);
    EXPECT_EQ(sidecar->Practice, c.practice);
    EXPECT_EQ(sidecar->Instructions, DefaultInstructions); // the rows have none of their own
    EXPECT_EQ(sidecar->Seed, c.seed);
    EXPECT_EQ(sidecar->Protocol,
              (RunSidecarProtocol{"study.csv", std::string(64, 'a'), c.row, c.run, 3, "shuffled"}));
    EXPECT_EQ(sidecar->FrameRate, c.frameRate);
    EXPECT_EQ(sidecar->RunLength, c.samples);
    EXPECT_EQ(sidecar->Samples, c.samples);
    EXPECT_EQ(sidecar->StoppedEarly, false);
    EXPECT_EQ(sidecar->ControlX, c.controlX);
    EXPECT_EQ(sidecar->ControlY, c.controlY);
    EXPECT_EQ(sidecar->DisturbX, c.disturbX);
    EXPECT_EQ(sidecar->DisturbY, c.disturbY);
    EXPECT_EQ(sidecar->SetX, c.setX);
    EXPECT_EQ(sidecar->SetY, c.setY);
    EXPECT_EQ(sidecar->DisturbanceClock, c.clock);
    ASSERT_TRUE(sidecar->Generator);
    // Only seeded rows are checked further. The generator must carry the row's seed, with both
    // disturbance arrays zero-filled.
    if (c.seed) {
        EXPECT_EQ(sidecar->Generator->Seed, *c.seed);
        EXPECT_EQ(sidecar->Generator->DistX, (std::array<double, 3>{}));
        EXPECT_EQ(sidecar->Generator->DistY, (std::array<double, 3>{}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShuffledProtocol, EachRowsRun,
    testing::Values(RowRunCase{"PracticeRowFirst", 1, "warmup", true, 7u, 1, 15.0, 30, true, false, true, false, 0.0, 0.0, "frame"},
                    RowRunCase{"ThirdRowSecond", 2, "fixed", false, 12345u, 3, 22.5, 45, false, false, false, true, 0.4, -0.3, "time"},
                    RowRunCase{"SecondRowLast", 3, "tracking", false, std::nullopt, 2, 60.0, 60, true, true, true, true, 0.0, 0.0, "frame"}),
    [](const testing::TestParamInfo<RowRunCase>& info) { return std::string(info.param.name); });

// A kill mid-row leaves only the journal: what it says is all a recovered
// run's sidecar can say, the row's plan included.
TEST_F(ProtocolRun, ARowsJournalHoldsItsPlanFromTheFirstFrame)
{
    experiment->StartMarkClick(StageFacts{808, 60.0});
    frames(5);
    // Destroying the experiment mid-run skips the save, so the only trace of the five recorded
    // frames is the journal.
    experiment.reset(); // ends without saving, as a kill would
    std::vector<std::string> journals;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("runs")))
        if (IsRunJournalFileName(entry.path().filename().string()))
            journals.push_back(entry.path().string());
    ASSERT_EQ(journals.size(), 1u);

    const RunJournalContents journal = ParseRunJournal(ReadFile(journals[0]));

    EXPECT_EQ(journal.Description.Condition, "warmup");
    EXPECT_EQ(journal.Description.Practice, true);
    EXPECT_EQ(journal.Description.Seed, 7u);
    EXPECT_EQ(journal.Description.Protocol,
              (RunSidecarProtocol{"study.csv", std::string(64, 'a'), 1, 1, 3, "shuffled"}));
    ASSERT_TRUE(journal.Description.RunId);
    EXPECT_TRUE(IsRunId(*journal.Description.RunId));
    // The file name is rebuilt from the session prefix and the RunId inside the journal, so the
    // two must agree.
    EXPECT_EQ(std::filesystem::path(journals[0]).filename().string(),
              RunJournalFileName("sub-P01_ses-1_", *journal.Description.RunId));
}

TEST_F(ProtocolRun, TheParticipantSeesOnlyTheStageFromTheFirstScreenToTheLast)
{
    EXPECT_EQ(controls.screen, Screen::ParticipantScreen);
    ASSERT_EQ(controls.screens.size(), 1u);
    // Practice runs are numbered apart from the rest: "Practice 1 of 1", then "Run 1 of 2" and
    // "Run 2 of 2".
    EXPECT_EQ(controls.screens[0].Heading, "Practice 1 of 1");
    EXPECT_TRUE(controls.screens[0].StartMark);

    std::vector<int> framesPerRun;
    for (int i = 0; i < 3; ++i) {
        framesPerRun.push_back(runToNextScreen());
        EXPECT_EQ(controls.screen, Screen::ParticipantScreen) << "after run " << i + 1;
    }
    // Each run's frames, and one more that ends it and brings the next screen.
    EXPECT_THAT(framesPerRun, ElementsAre(31, 46, 61));
    // Four screens in all: one before each run and the closing one.
    ASSERT_EQ(controls.screens.size(), 4u);
    EXPECT_EQ(controls.screens[1].Heading, "Run 1 of 2");
    EXPECT_EQ(controls.screens[2].Heading, "Run 2 of 2");
    EXPECT_EQ(controls.screens[3],
              (ProtocolScreen{std::nullopt, "The session is complete. Thank you.", "", false, std::nullopt}));

    // Reaching the last screen leaves the view open; only the closing click closes it.
    experiment->ClosingScreenClick();
    EXPECT_EQ(controls.view, FakeControls::View::Closed);
    EXPECT_THAT(dialogs.errors, IsEmpty());
}

TEST_F(ProtocolRun, FramesLeaveTheScreenAloneBetweenRuns)
{
    // Clearing first leaves only what these twenty frames draw while the first screen is up.
    canvas.clear();
    frames(20);
    EXPECT_THAT(canvas.ops(), IsEmpty());
}

TEST_F(ProtocolRun, ASecondClickDuringARunChangesNothing)
{
    // Without stage facts the click still starts the run, as the five samples below show.
    experiment->StartMarkClick();
    frames(5);
    experiment->StartMarkClick();
    EXPECT_EQ(state().RunState, rsRunning);
    // Each running frame records one sample, so five frames give five samples. The second click
    // neither restarts the count nor adds a screen.
    EXPECT_EQ(state().SampleCount, 5);
    EXPECT_EQ(controls.screens.size(), 1u);
}

TEST_F(ProtocolRun, EscapeDuringARunSavesItStoppedEarlyAndEndsTheSession)
{
    // The practice run finishes. The click then starts row 3, second in the shuffled order, which
    // saves as run 2.
    runToNextScreen();
    experiment->StartMarkClick();
    frames(10);
    EXPECT_EQ(state().DistClock, DisturbanceClock::Time); // the row's
    // Slowing follows PaceOf for the row's time clock and its 225. The panel's own 60.0 returns
    // once the session has ended.
    EXPECT_EQ(state().Stimulus.Slowing, PaceOf(DisturbanceClock::Time, 225, 60.0).Slowing);
    // Escape comes 1000 ns after the last frame started, so it falls between frames rather than on
    // one.
    clock.now = lastFrameStart + 1000;
    experiment->EscapePress();

    EXPECT_EQ(controls.view, FakeControls::View::Experimenter);
    // The experimenter reads where the session stands and how to go on.
    ASSERT_EQ(controls.standings.size(), 1u);
    // The practice row counts as done, row 3 as stopped early and row 2 as left, and the command
    // line shows how to go on.
    EXPECT_EQ(controls.standings[0], "Session ended: 1 row done, 1 stopped early, 1 left. To go on, running the "
                                     "stopped rows again at the end:\nnecker --participant P01 --rerun-stopped");
    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile(2));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->Samples, 10);
    EXPECT_EQ(sidecar->StoppedEarly, true);
    EXPECT_EQ(sidecar->Condition, "fixed");
    EXPECT_EQ(ReadDataFile(runFile(2)).size(), 10u);
    // Escape drops the protocol, so the experiment is back on the panel's settings from here on.
    EXPECT_EQ(experiment->Protocol(), nullptr);

    // The next frames bring back the panel with its own settings in force.
    frames(2);
    EXPECT_EQ(state().RunState, rsPreview);
    EXPECT_EQ(controls.screen, Screen::Panel);
    EXPECT_EQ(state().FrameRate, 450);
    EXPECT_EQ(state().DistClock, DisturbanceClock::Frame);
    EXPECT_EQ(state().Stimulus.Slowing, 60.0);
    EXPECT_EQ(state().Stimulus.InputScale, 1.0);
    EXPECT_EQ(state().Axes.SetX, 0.0);
    EXPECT_EQ(state().Axes.SetY, 0.0);
    EXPECT_FALSE(state().Axes.DisturbY);

    // The mark no longer starts anything.
    experiment->StartMarkClick();
    EXPECT_EQ(state().RunState, rsPreview);
    EXPECT_EQ(TemporaryFolder::EntriesOf(folder.file("runs")).size(), 4u);
}

TEST_F(ProtocolRun, EscapeOnAScreenEndsTheSessionWithoutARun)
{
    experiment->EscapePress();
    EXPECT_EQ(controls.view, FakeControls::View::Experimenter);
    frames(2);
    EXPECT_EQ(state().RunState, rsPreview);
    EXPECT_EQ(controls.screen, Screen::Panel);
    // Nothing was recorded, so the run folder stays empty.
    EXPECT_THAT(TemporaryFolder::EntriesOf(folder.file("runs")), IsEmpty());
}

TEST_F(ProtocolRun, ARunThatCannotBeSavedEndsTheSessionAndStaysForSaveData)
{
    // A plain file stands where a folder is needed, so the runs folder under it cannot be made and
    // the practice run's save fails.
    WriteFile(folder.file("not-a-folder"), "");
    start(ShuffledStart(), folder.file("not-a-folder/runs"));
    runToNextScreen();

    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(controls.view, FakeControls::View::Experimenter);
    // The 30 practice samples stay in the data set, where Save Data can still reach them.
    EXPECT_EQ(state().Data.Count, 30);
    frames(2);
    EXPECT_EQ(controls.screen, Screen::Panel);
}

TEST_F(ProtocolRun, AResumedSessionSaysWhereItContinues)
{
    // Position 2 is the third entry of RunOrder {0, 2, 1}, i.e. row 2. The practice row and row 3
    // are passed over, and this start's first file is run 01.
    start(ShuffledStart(2), folder.file("runs"));
    ASSERT_EQ(controls.screens.size(), 1u);
    // The practice run is not counted, so position 2 reads as run 2 of 2.
    EXPECT_EQ(controls.screens[0].Continuing, "Continuing at run 2 of 2");
    runToNextScreen();
    EXPECT_EQ(ReadRunSidecar(runFile(1))->Condition, "tracking");
}

// The warm-up row asks how hard it was, on a 0-4 scale.
ProtocolStart RatedStart()
{
    ProtocolStart start = ShuffledStart();
    // Rows[0] is the warmup row, first in the shuffled order, so the question follows the first
    // run.
    start.File.Rows[0].Plan.Rating = RatingQuestion{"How hard was it?", 0, 4, "easy", "hard"};
    return start;
}

TEST_F(ProtocolRun, ARatingIsAskedAfterTheRunAndSavedIntoItsSidecar)
{
    start(RatedStart(), folder.file("runs"));
    runToNextScreen();
    ASSERT_TRUE(controls.screens.back().Rating);
    EXPECT_EQ(controls.screens.back().Rating->Question.Question, "How hard was it?");
    // Saved before the answer, with the question and an empty rating.
    std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile(1));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->RatingQuestion, "How hard was it?");
    EXPECT_EQ(sidecar->RatingScale, "0-4");
    EXPECT_EQ(sidecar->Rating, std::nullopt);

    // The clock reading while the rating screen is up. Continuing 2'500'000'000 ns later is saved
    // as RatingTimeS 2.5.
    const int64_t shown = clock.now;
    clock.now = shown + 1'000'000'000;
    experiment->RatingPointClick(3);
    EXPECT_EQ(controls.screens.back().Rating->Selected, 3);
    // Selecting a point alone writes nothing; only the continue click saves it.
    EXPECT_EQ(ReadRunSidecar(runFile(1))->Rating, std::nullopt);
    clock.now = shown + 2'500'000'000;
    experiment->RatingContinueClick();

    sidecar = ReadRunSidecar(runFile(1));
    EXPECT_EQ(sidecar->Rating, 3);
    EXPECT_EQ(sidecar->RatingTimeS, 2.5);
    EXPECT_EQ(sidecar->Samples, 30);
    // Continuing brings the next run's screen, without the question.
    EXPECT_EQ(controls.screens.back().Heading, "Run 1 of 2");
    EXPECT_FALSE(controls.screens.back().Rating);
}

TEST_F(ProtocolRun, EscapeOnARatingLeavesItEmptyAndEndsTheSession)
{
    start(RatedStart(), folder.file("runs"));
    runToNextScreen();
    experiment->RatingPointClick(2);
    experiment->EscapePress();
    EXPECT_EQ(controls.view, FakeControls::View::Experimenter);
    EXPECT_EQ(ReadRunSidecar(runFile(1))->Rating, std::nullopt);
    // Once the session has ended, a click on the rating no longer reaches the sidecar.
    experiment->RatingPointClick(2);
    EXPECT_EQ(ReadRunSidecar(runFile(1))->Rating, std::nullopt);
}

// The disturbance of a seeded row, whatever ran before it.
std::vector<std::pair<double, double>> SeededDisturbance(const std::vector<TSample>& samples)
{
    // Keeps only DistX and DistY, so two sessions can be compared on the disturbance alone.
    std::vector<std::pair<double, double>> out;
    for (const TSample& sample : samples)
        out.emplace_back(sample.DistX, sample.DistY);
    return out;
}

TEST_F(ProtocolRun, ASeededRowsDisturbanceIsTheSameInAnotherSession)
{
    // Here the seeded row 3 runs second, after the practice run.
    runToNextScreen();
    runToNextScreen();
    const std::vector<TSample> first = ReadDataFile(runFile(2));

    // In another session started with another word, after other frames, it runs first.
    TemporaryFolder other;
    ProtocolStart listed = ShuffledStart();
    listed.RunOrder = {2, 0, 1};
    // Session seed 99 and 17 extra frames give the generator another history before row 3 runs.
    // The row's own seed, 12345, must still give the same values.
    start(listed, other.file("runs"), 99u);
    frames(17);
    runToNextScreen();
    const std::vector<TSample> second = ReadDataFile(other.file("runs/sub-P01_ses-1_run-01.nck"));

    ASSERT_EQ(first.size(), 45u);
    EXPECT_EQ(SeededDisturbance(first), SeededDisturbance(second));
    // A nonzero last DistY stops the comparison from passing on two all-zero tracks.
    EXPECT_NE(first[44].DistY, 0.0);
}

struct StartWordCase {
    const char* name;
    std::optional<uint32_t> seed;
    uint32_t word;
};

void PrintTo(const StartWordCase& c, std::ostream* os)
{
    *os << c.name;
}

class GeneratorAtStartUp : public testing::TestWithParam<StartWordCase> {};

TEST_P(GeneratorAtStartUp, TakesTheSeedGivenOrZero)
{
    RecordingCanvas canvas(400, 300);
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    SessionSettings session;
    session.Seed = GetParam().seed;
    Experiment experiment(canvas, clock, dialogs, controls, session);
    experiment.InitNecker();
    // With no seed the word is 0; a given seed passes through unchanged, up to 4294967295.
    EXPECT_EQ(experiment.State().Stimulus.NoiseSeed, GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratorAtStartUp,
                         testing::Values(StartWordCase{"NoSeed", std::nullopt, 0u},
                                         StartWordCase{"Seed42", 42u, 42u},
                                         StartWordCase{"LargestWord", 4294967295u, 4294967295u}),
                         [](const testing::TestParamInfo<StartWordCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The experimenter's screen follows the session: the row and its condition,
// the seconds left of its run, the name the last run was saved as.
TEST_F(ProtocolRun, ItsProgressFollowsTheRowsTheirRunsAndTheirSaves)
{
    const std::optional<SessionProgress> first = experiment->Progress();
    ASSERT_TRUE(first);
    // Before any click the progress shows row 1 of 3, the warmup, with no time left and no run
    // saved.
    EXPECT_EQ(*first, (SessionProgress{1, 3, "warmup", true, false, false, std::nullopt, std::nullopt}));

    experiment->StartMarkClick(StageFacts{808, 60.0});
    frames(10); // the warmup's 30 samples at 15 fps: 10 recorded, 20 left
    const std::optional<SessionProgress> running = experiment->Progress();
    ASSERT_TRUE(running && running->Running);
    EXPECT_DOUBLE_EQ(running->SecondsLeft.value_or(-1), 20 / 15.0);

    while (state().RunState != rsParticipantScreen)
        frames(1);
    EXPECT_EQ(experiment->Progress(),
              (SessionProgress{2, 3, "fixed", false, false, false, std::nullopt, "sub-P01_ses-1_run-01.nck"}));
    runToNextScreen();
    runToNextScreen();
    const std::optional<SessionProgress> done = experiment->Progress();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->Complete);
    // After the last run the progress is complete and names the third file.
    EXPECT_EQ(done->LastSaved, "sub-P01_ses-1_run-03.nck");
}

} // namespace
