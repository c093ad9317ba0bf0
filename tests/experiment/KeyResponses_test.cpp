/*
 * Tests how key presses and releases during a run reach the run's saved sidecar file and its
 * recovery journal. The fixture builds an Experiment from session settings naming the participant,
 * a data folder and the keys that count as responses, then advances the fake clock by one fixed
 * period before each frame, so frame starts are exact. Keys arrive between frames with the clock
 * set some nanoseconds into the last frame. Each recorded event should carry its time since the
 * run's first frame and the sample index of the frame on the screen. Results are read back with
 * ReadRunSidecar or ParseRunJournal.
 */
#include "experiment/Experiment.h"

#include "data/ReadRunSidecar.h"
#include "data/RunSidecar.h"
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
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int64_t Period = 20'000'000; // 50 frames a second of the fake clock's nanoseconds

// An experiment with the keys of its runs, saving into a folder of the
// test's, driven frame by frame; keys come between frames, as the window's
// event loop hands them over.
class KeyResponses : public testing::Test {
protected:
    TemporaryFolder folder;
    RecordingCanvas canvas{800, 600};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    std::unique_ptr<Experiment> experiment;
    int64_t frameStart = 0;
    int64_t firstRunFrame = 0;

    void start(std::vector<std::string> responses, std::optional<ProtocolStart> protocol = std::nullopt)
    {
        SessionSettings session;
        session.Participant = "P07";
        session.DataDirectory = folder.file("runs");
        session.Responses = std::move(responses);
        session.Protocol = std::move(protocol);
        experiment = std::make_unique<Experiment>(canvas, clock, dialogs, controls, session);
        experiment->InitNecker();
        // Three frames leave the experiment in the preview before any run starts.
        frames(3);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frameStart += Period;
            // The clock and the frame time are set together, so times read from the clock line up
            // with frame starts.
            clock.now = frameStart;
            experiment->RunFrameWork(frameStart);
        }
    }

    // The run's first frame follows.
    void startRun()
    {
        experiment->StartRunClick(StageFacts{808, 60.0});
        // Time zero for secondsIntoRun: the next frames() call begins the run at this time.
        firstRunFrame = frameStart + Period;
    }

    // `key` goes down (or up) `after` nanoseconds into the last frame.
    void key(const char* name, bool press, int64_t after)
    {
        // The key's time is read from the fake clock, set here after the last frame's start.
        clock.now = frameStart + after;
        if (press)
            experiment->KeyPress(name);
        else
            experiment->KeyRelease(name);
    }

    double secondsIntoRun(int frame, int64_t after) const
    {
        // Frame n of the run starts n periods after its first frame, so frame 2 plus 5 ms is 0.045
        // s.
        return static_cast<double>(int64_t{frame} * Period + after) / 1e9;
    }

    RunSidecar sidecar(int run = 1)
    {
        const std::optional<RunSidecar> read =
            ReadRunSidecar(folder.file("runs/sub-P07_run-0" + std::to_string(run) + ".nck"));
        EXPECT_TRUE(read);
        // After a failed read the EXPECT above reports it, and an empty sidecar is returned so the
        // checks that follow fail.
        return read.value_or(RunSidecar{});
    }
};

TEST_F(KeyResponses, ARunRecordsEachPressAndReleaseWithItsTimeAndTheFrameOnTheScreen)
{
    start({"left", "right"});
    startRun();
    frames(3); // samples 0, 1 and 2 recorded; frame 2 on the screen
    key("left", true, 5'000'000);
    frames(2);
    key("right", true, 1'000);
    // Both keys fall in run frame 4, so both carry sample 4.
    key("left", false, 19'000'000);
    frames(1);
    experiment->StopRunClick();
    frames(1);

    const RunSidecar s = sidecar();
    EXPECT_EQ(s.Responses, "left|right");
    ASSERT_TRUE(s.Events);
    ASSERT_EQ(s.Events->size(), 3u);
    const std::vector<RunSidecarEvent> expected = {{"left", true, secondsIntoRun(2, 5'000'000), 2},
                                                   {"right", true, secondsIntoRun(4, 1'000), 4},
                                                   {"left", false, secondsIntoRun(4, 19'000'000), 4}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*s.Events)[i].Key, expected[i].Key) << i;
        EXPECT_EQ((*s.Events)[i].Press, expected[i].Press) << i;
        EXPECT_NEAR((*s.Events)[i].TimeS, expected[i].TimeS, 0.5e-6) << i;
        EXPECT_EQ((*s.Events)[i].Sample, expected[i].Sample) << i;
    }
    // On the frame times' clock: a key in a frame lies between its start and the next.
    ASSERT_TRUE(s.FrameTimesS);
    EXPECT_GE((*s.Events)[0].TimeS, (*s.FrameTimesS)[2]);
    EXPECT_LT((*s.Events)[0].TimeS, (*s.FrameTimesS)[3]);
}

TEST_F(KeyResponses, KeysBeforeTheFirstFrameAfterTheRunAndOfNoCountAreNotRecorded)
{
    start({"space"});
    startRun();
    key("space", true, 1'000); // the run has no frame on the screen yet
    frames(2);
    // Neither 'a' nor 'left' is a response key in this session, so both are dropped.
    key("a", true, 1'000);
    key("left", true, 2'000);
    experiment->StopRunClick();
    // Once the run is stopped no key is recorded, even before the reset frame.
    key("space", false, 3'000);
    frames(1);
    key("space", true, 4'000);

    const RunSidecar s = sidecar();
    ASSERT_TRUE(s.Events);
    EXPECT_THAT(*s.Events, IsEmpty());
    EXPECT_EQ(s.Responses, "space");
}

TEST_F(KeyResponses, WithoutResponsesARunSaysNothingOfKeys)
{
    start({});
    startRun();
    frames(2);
    key("space", true, 1'000);
    experiment->StopRunClick();
    frames(1);

    const RunSidecar s = sidecar();
    // With no response keys the sidecar leaves out both fields instead of writing empty ones.
    EXPECT_EQ(s.Responses, std::nullopt);
    EXPECT_EQ(s.Events, std::nullopt);
}

TEST_F(KeyResponses, TheNextRunStartsWithoutTheLastRunsEvents)
{
    start({"up"});
    startRun();
    frames(2);
    key("up", true, 1'000);
    experiment->StopRunClick();
    frames(2);
    startRun();
    frames(2);
    experiment->StopRunClick();
    frames(1);

    // Each run starts with an empty event list.
    EXPECT_EQ(sidecar(1).Events->size(), 1u);
    EXPECT_THAT(*sidecar(2).Events, IsEmpty());
}

TEST_F(KeyResponses, AProtocolRowsKeysCountInItsRun)
{
    ProtocolStart protocol;
    protocol.File.FileName = "study.csv";
    protocol.File.Sha256 = std::string(64, 'a');
    ProtocolRow row;
    row.Row = 1;
    row.Plan.Condition = "reversals";
    row.Plan.RunLength = 5;
    // The protocol row's own key list applies although the session gave none, and its five-sample
    // run ends by itself.
    row.Plan.Responses = {"d", "k"};
    protocol.File.Rows = {row};
    protocol.RunOrder = {0};
    start({}, protocol);
    experiment->StartMarkClick(StageFacts{808, 60.0});
    frames(2);
    key("k", true, 1'000);
    frames(4); // the run fills up, and the frame after it ends it

    const RunSidecar s = sidecar();
    EXPECT_EQ(s.Responses, "d|k");
    ASSERT_TRUE(s.Events);
    ASSERT_EQ(s.Events->size(), 1u);
    EXPECT_EQ((*s.Events)[0].Key, "k");
}

TEST_F(KeyResponses, ARunsJournalKeepsItsEventsForRecovery)
{
    start({"left"});
    startRun();
    frames(3);
    key("left", true, 2'000'000);
    frames(1);
    key("left", false, 3'000'000);
    frames(1);
    experiment.reset(); // ends without saving, as a kill would
    std::vector<std::string> journals;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("runs")))
        if (IsRunJournalFileName(entry.path().filename().string()))
            journals.push_back(entry.path().string());
    ASSERT_EQ(journals.size(), 1u);

    const RunJournalContents journal = ParseRunJournal(ReadFile(journals[0]));

    EXPECT_EQ(journal.Description.Responses, "left");
    ASSERT_EQ(journal.Events.size(), 2u);
    EXPECT_EQ(journal.Events[0].Key, "left");
    EXPECT_TRUE(journal.Events[0].Press);
    // The journal holds the same time and sample an event would have in the sidecar.
    EXPECT_NEAR(journal.Events[0].TimeS, secondsIntoRun(2, 2'000'000), 1e-9);
    EXPECT_EQ(journal.Events[0].Sample, 2);
    EXPECT_FALSE(journal.Events[1].Press);
    // The release came in the next frame, so it carries sample 3.
    EXPECT_EQ(journal.Events[1].Sample, 3);
}

} // namespace
