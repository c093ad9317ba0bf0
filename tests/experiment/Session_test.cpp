/*
 * Drives an Experiment through whole sessions and checks the run files and JSON sidecars it writes
 * into a temporary folder. It uses a fake clock, dialogs and controls and a canvas that records
 * drawing. The Session fixture builds the experiment in SetUp and advances it by calling
 * RunFrameWork with frame start times that grow by one 45 fps period per frame. It also wraps the
 * click sequences for a stopped run, for viewing a file and for Save Data. The tests cover file
 * naming and numbering, sidecar contents, the shown times and latencies of frames, replaying the
 * disturbances from the sidecar's generator, failed saves and closing during a run.
 */
#include "experiment/Experiment.h"

#include "data/ReadDataFile.h"
#include "data/ReadRunSidecar.h"
#include "data/RunSidecar.h"
#include "data/WriteDataFile.h"
#include "stimulus/Disturbance.h"
#include "stimulus/NextUniform.h"
#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One frame at 45 fps in nanoseconds (1e9 / 45 is 22,222,222.2), truncated; frames() steps one
// nanosecond more than this by default.
constexpr int64_t Period45 = 22'222'222;

// An experiment whose runs are saved into a folder of the test's, driven
// frame by frame as the frame loop would drive it.
class Session : public testing::Test {
protected:
    TemporaryFolder folder;
    RecordingCanvas canvas{800, 600};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    std::unique_ptr<Experiment> experiment;
    // Start time in nanoseconds of the latest frame driven; it only grows, and tests use it to
    // time the window's shown replies.
    int64_t lastFrameStart = 0;

    // What the session's disturbance counts in.
    DisturbanceClock distClock = DisturbanceClock::Frame;

    void SetUp() override { start(folder.file("runs")); }

    // Can be called again by a test to replace the experiment with one that saves elsewhere. The
    // participant, session, version and pacing set here reappear in the sidecar, and file names
    // take the form sub-P07_ses-2_run-NN.
    void start(const std::string& dataDirectory)
    {
        SessionSettings session;
        session.Participant = "P07";
        session.Session = "2";
        session.DataDirectory = dataDirectory;
        session.ProgramVersion = "9.9";
        session.Pacing = "spin";
        session.DistClock = distClock;
        experiment = std::make_unique<Experiment>(canvas, clock, dialogs, controls, session);
        experiment->InitNecker();
        frames(3); // reset, then the preview
    }

    const ExperimentState& state() const { return experiment->State(); }

    // Each call passes the next, later frame start to RunFrameWork; with the default length, n
    // frames span n × 22,222,223 ns.
    void frames(int count, int64_t length = Period45 + 1)
    {
        for (int i = 0; i < count; ++i) {
            lastFrameStart += length;
            experiment->RunFrameWork(lastFrameStart);
        }
    }

    // Starts a run and lets it record `count` frames, then stops it; the
    // frame after that ends the run.
    void stoppedRun(int count)
    {
        // The two StageFacts values come back in the sidecar as OuterWidth 808 and RefreshRate 60.
        experiment->StartRunClick(StageFacts{808, 60.0});
        frames(count);
        experiment->StopRunClick();
        frames(1);
    }

    std::string runFile(const std::string& name) { return folder.file("runs/" + name); }

    // View Data on `path`, then back to the preview.
    void view(const std::string& path)
    {
        experiment->SetPlot(TPlotSet().set(1));
        // The answer is queued before the click, so the fake open dialog returns this path when
        // the click asks for one.
        dialogs.openAnswers.push_back(path);
        experiment->ViewDataClick();
        frames(1);
        experiment->StopViewClick();
        frames(2);
    }

    // Save Data to `path` (without its extension).
    void saveData(const std::string& path)
    {
        // The path is queued before the click; the data file gets the .nck extension and any
        // sidecar gets .json.
        dialogs.saveAnswers.push_back(path);
        experiment->DataSaveClick();
        frames(1);
    }
};

TEST_F(Session, AStoppedRunIsSavedByItselfWithItsDescription)
{
    // These controls show up in the sidecar as ControlX, DisturbX and DisturbY true, and
    // TrackBar3Change(-25) shows up as SetY -0.25.
    experiment->CheckBox7Click(true);
    experiment->SetDisturbXClick(true);
    experiment->SetDisturbYClick(true);
    experiment->TrackBar3Change(-25);
    frames(1);
    stoppedRun(10);

    EXPECT_THAT(TemporaryFolder::EntriesOf(folder.file("runs")),
                ElementsAre("sub-P07_ses-2_run-01.json", "sub-P07_ses-2_run-01.nck"));
    // Only the first 10 entries of Samples were recorded, and the data file must hold exactly
    // those.
    const std::span<const TSample> recorded = std::span<const TSample>(state().Data.Samples).first(10);
    EXPECT_EQ(ReadFile(runFile("sub-P07_ses-2_run-01.nck")), DataFileText(recorded));

    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->ProgramVersion, "9.9");
    // Started must be a local ISO 8601 time to the second, with its offset from UTC.
    EXPECT_TRUE(std::regex_match(sidecar->Started.value_or(""),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << sidecar->Started.value_or("(none)");
    EXPECT_EQ(sidecar->Participant, "P07");
    EXPECT_EQ(sidecar->Session, "2");
    EXPECT_EQ(sidecar->Run, 1);
    EXPECT_EQ(sidecar->FrameRate, 45.0);
    // 60 s at 45 fps gives 2700 frames, even though only 10 were recorded.
    EXPECT_EQ(sidecar->RunLength, 2700);
    EXPECT_EQ(sidecar->Samples, 10);
    EXPECT_EQ(sidecar->StoppedEarly, true);
    EXPECT_EQ(sidecar->ControlX, true);
    EXPECT_EQ(sidecar->ControlY, false);
    EXPECT_EQ(sidecar->DisturbX, true);
    EXPECT_EQ(sidecar->DisturbY, true);
    EXPECT_EQ(sidecar->SetX, 0.0);
    EXPECT_EQ(sidecar->SetY, -0.25);
    EXPECT_EQ(sidecar->Slowing, 60.0);
    EXPECT_EQ(sidecar->ClientWidth, 800);
    EXPECT_EQ(sidecar->ClientHeight, 600);
    EXPECT_EQ(sidecar->OuterWidth, 808);
    EXPECT_EQ(sidecar->RefreshRate, 60.0);
    EXPECT_EQ(sidecar->Pacing, "spin");
    ASSERT_TRUE(sidecar->Timing);
    EXPECT_EQ(sidecar->Timing->Frames, 10);
    // Ten frames of 22,222,223 ns each come to 0.22222223 s.
    EXPECT_NEAR(sidecar->Timing->DurationS, 10 * (Period45 + 1) / 1e9, 1e-12);
    EXPECT_EQ(sidecar->Timing->LateFrames, 0);
    ASSERT_TRUE(sidecar->FrameTimesS);
    ASSERT_EQ(sidecar->FrameTimesS->size(), 10u);
    // Frame times count from the run's first frame: the i-th is i × 22,222,223 ns, to within half
    // a microsecond.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_NEAR((*sidecar->FrameTimesS)[i], i * (Period45 + 1) / 1e9, 0.5e-6) << i;
}

// As the window does it: after every frame's picture, told shown when the
// experiment wants it, here `latency(k)` after the start of the k-th frame told.
TEST_F(Session, EachRunFrameToldShownIsInTheDescriptionWithItsLatency)
{
    // In nanoseconds: 0.3, 0.4, 0.5 and 0.6 ms in turn. Eight frames give two of each, so the
    // median is (0.4 + 0.5) / 2 = 0.45 ms, and both the 99th percentile and the maximum are 0.6
    // ms.
    const auto latency = [](int k) { return int64_t{300'000} + (k % 4) * 100'000; };
    int told = 0;
    const auto shownFrames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            lastFrameStart += Period45 + 1;
            experiment->RunFrameWork(lastFrameStart);
            if (const std::optional<ShownFrame> frame = experiment->FrameToShow())
                experiment->FrameShown(*frame, lastFrameStart + latency(told++));
        }
    };
    shownFrames(2); // the preview's frames are not a run's
    EXPECT_EQ(told, 0);
    // The third StageFacts value is written to the sidecar as ShownMethod.
    experiment->StartRunClick(StageFacts{808, 60.0, "flush-returned"});
    shownFrames(8);
    experiment->StopRunClick();
    // After the stop, no further frames are offered to be told, so told stays at 8.
    shownFrames(2);
    EXPECT_EQ(told, 8);

    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->ShownMethod, "flush-returned");
    ASSERT_TRUE(sidecar->ShownS);
    ASSERT_EQ(sidecar->ShownS->size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR((*sidecar->ShownS)[i], (*sidecar->FrameTimesS)[i] + latency(static_cast<int>(i)) / 1e9, 1e-6) << i;
    ASSERT_TRUE(sidecar->Timing);
    EXPECT_EQ(sidecar->Timing->ShownLatencyMedianMs, 0.45);
    EXPECT_EQ(sidecar->Timing->ShownLatencyP99Ms, 0.6);
    EXPECT_EQ(sidecar->Timing->ShownLatencyMaxMs, 0.6);
}

// Replies to the window's requests come on their own thread and are told at
// a later frame: a frame's time told two frames late still lands on it, and
// one of the run before lands on no frame of the next.
TEST_F(Session, ShownTimesToldLateLandOnTheirOwnFrames)
{
    experiment->StartRunClick(StageFacts{808, 60.0, "x11-round-trip"});
    frames(1);
    // A frame of run 1 that is never answered during that run; it is told later to check that it
    // lands on no frame of run 2.
    const ShownFrame lastRunsFrame = *experiment->FrameToShow();
    experiment->StopRunClick();
    frames(2);

    experiment->StartRunClick(StageFacts{808, 60.0, "x11-round-trip"});
    std::vector<std::pair<ShownFrame, int64_t>> asked;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        // Each reply is 2000 ns after its frame's start, which is the 2e-6 s the sidecar check
        // expects.
        asked.emplace_back(*experiment->FrameToShow(), lastFrameStart + 2000);
        // A frame is handed out once; asking again in the same frame yields nothing.
        EXPECT_EQ(experiment->FrameToShow(), std::nullopt) << "asked twice for frame " << i;
        experiment->FrameShown(lastRunsFrame, lastFrameStart + 10); // the run before's, late
        // Frames 0, 1 and 2 are told at loop steps 2, 3 and 4; frames 3 and 4 are told after the
        // loop.
        if (i >= 2) // two frames behind
            experiment->FrameShown(asked[static_cast<std::size_t>(i - 2)].first,
                                   asked[static_cast<std::size_t>(i - 2)].second);
    }
    for (std::size_t i = 3; i < asked.size(); ++i)
        experiment->FrameShown(asked[i].first, asked[i].second);
    experiment->StopRunClick();
    frames(1);

    // Run 2's file, since the first run was saved as run 01.
    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile("sub-P07_ses-2_run-02.nck"));
    ASSERT_TRUE(sidecar);
    ASSERT_TRUE(sidecar->ShownS);
    ASSERT_EQ(sidecar->ShownS->size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR((*sidecar->ShownS)[i], (*sidecar->FrameTimesS)[i] + 2e-6, 1e-7) << i;
}

// What the reader would refuse is not written: the run is saved without it.
TEST_F(Session, ShownTimesBeforeTheirFramesStartAreNotWritten)
{
    experiment->StartRunClick(StageFacts{808, 60.0, "flush-returned"});
    for (int i = 0; i < 4; ++i) {
        frames(1);
        // The third frame is told one nanosecond before it started. Because of that single bad
        // time, the whole ShownS list is left out and the latency summary is empty, while the four
        // samples are still saved.
        experiment->FrameShown(*experiment->FrameToShow(), lastFrameStart + (i == 2 ? -1 : 1000));
    }
    experiment->StopRunClick();
    frames(1);
    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->Samples, 4);
    EXPECT_EQ(sidecar->ShownS, std::nullopt);
    EXPECT_EQ(sidecar->Timing->ShownLatencyMaxMs, std::nullopt);
}

TEST_F(Session, ARunWhoseFramesTheWindowDoesNotTimeHasNoShownTimes)
{
    // This StageFacts has no shown method and no frame is told shown, so none of the shown fields
    // are written.
    stoppedRun(5);
    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->ShownMethod, std::nullopt);
    EXPECT_EQ(sidecar->ShownS, std::nullopt);
    ASSERT_TRUE(sidecar->Timing);
    EXPECT_EQ(sidecar->Timing->ShownLatencyMedianMs, std::nullopt);
}

TEST_F(Session, TheGeneratorInTheDescriptionReplaysTheRecordedDisturbances)
{
    experiment->SetDisturbXClick(true);
    experiment->SetDisturbYClick(true);
    // The sidecar must hold the generator's state at the run's start, not at the program's start.
    frames(40); // the run takes the sequence where the preview left it
    stoppedRun(200);

    const RunSidecarGenerator generator = *ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"))->Generator;
    uint32_t seed = generator.Seed;
    std::array<double, 3> x = generator.DistX;
    std::array<double, 3> y = generator.DistY;
    for (std::size_t i = 0; i < 200; ++i) {
        // Each sample draws X and then Y from one seed, and each uniform draw u becomes (u - 0.5)
        // × 20. 60.0 is the Slowing found in the sidecar. The third disturbance value must equal
        // the recorded one exactly.
        AdvanceDisturbance(x[0], x[1], x[2], static_cast<double>((NextUniform(seed) - 0.5L) * 20.0L), 60.0);
        AdvanceDisturbance(y[0], y[1], y[2], static_cast<double>((NextUniform(seed) - 0.5L) * 20.0L), 60.0);
        ASSERT_EQ(x[2], state().Data.Samples[i].DistX) << "sample " << i;
        ASSERT_EQ(y[2], state().Data.Samples[i].DistY) << "sample " << i;
    }
}

struct ReplayCase {
    const char* name;
    DisturbanceClock clock;
    // For example 599 is 59.9 fps.
    int rate; // tenths of frames per second
};

// Lets gtest show a case by its name in failure messages.
void PrintTo(const ReplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplayedFromItsDescription : public Session, public testing::WithParamInterface<ReplayCase> {
protected:
    void SetUp() override
    {
        // start() copies distClock into the settings when the experiment is built, so it has to be
        // set before Session::SetUp.
        distClock = GetParam().clock;
        Session::SetUp();
    }
};

TEST_P(ReplayedFromItsDescription, TheGeneratorClockAndFrameRateGiveTheRecordedDisturbances)
{
    // Sets the frame rate in tenths; 150 gives the sidecar's FrameRate of 15.0.
    experiment->TrackBar1Change(GetParam().rate);
    experiment->SetDisturbXClick(true);
    experiment->SetDisturbYClick(true);
    frames(40); // the run takes the generator where the preview left it
    stoppedRun(300);

    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"));
    ASSERT_TRUE(sidecar && sidecar->Generator && sidecar->DisturbanceClock && sidecar->FrameRate && sidecar->Slowing);
    const std::optional<DisturbanceClock> clock = DisturbanceClockNamed(*sidecar->DisturbanceClock);
    ASSERT_EQ(clock, GetParam().clock);
    StimulusState replayed;
    replayed.NoiseSeed = sidecar->Generator->Seed;
    const RunSidecarGenerator& generator = *sidecar->Generator;
    replayed.DistX1 = generator.DistX[0], replayed.DistX2 = generator.DistX[1], replayed.DistX3 = generator.DistX[2];
    replayed.DistY1 = generator.DistY[0], replayed.DistY2 = generator.DistY[1], replayed.DistY3 = generator.DistY[2];
    // The sidecar's rate times ten may not be a whole double (59.9 × 10), so lround brings it back
    // to 599 tenths.
    const auto rate = static_cast<int32_t>(std::lround(*sidecar->FrameRate * 10));
    // The replay is paced from the clock kind, rate and slowing read back from the sidecar.
    UsePace(replayed, PaceOf(*clock, rate, *sidecar->Slowing));

    for (std::size_t i = 0; i < 300; ++i) {
        AdvanceDisturbances(replayed);
        // Exact equality: the replay must reproduce every recorded value bit for bit.
        ASSERT_EQ(replayed.DistX3, state().Data.Samples[i].DistX) << "sample " << i;
        ASSERT_EQ(replayed.DistY3, state().Data.Samples[i].DistY) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, ReplayedFromItsDescription,
                         testing::Values(ReplayCase{"FrameAt30", DisturbanceClock::Frame, 300},
                                         ReplayCase{"TimeAt30", DisturbanceClock::Time, 300},
                                         ReplayCase{"TimeAt15", DisturbanceClock::Time, 150},
                                         ReplayCase{"TimeAt59_9", DisturbanceClock::Time, 599},
                                         ReplayCase{"TimeAt60", DisturbanceClock::Time, 600}),
                         [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

TEST_F(Session, AFullRunIsSavedAndNotStoppedEarly)
{
    // 15 fps for 60 s is 900 samples, so the run ends on its own after 900 frames.
    experiment->TrackBar1Change(150); // 900 samples
    experiment->StartRunClick();
    frames(900);
    EXPECT_EQ(state().RunState, rsReset);
    // The files are read only after one more frame has been driven.
    frames(1);

    const std::optional<RunSidecar> sidecar = ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->Samples, 900);
    EXPECT_EQ(sidecar->StoppedEarly, false);
    EXPECT_EQ(sidecar->FrameRate, 15.0);
    EXPECT_EQ(ReadDataFile(runFile("sub-P07_ses-2_run-01.nck")).size(), 900u);
}

TEST_F(Session, NumberingContinuesFromTheFilesInTheFolder)
{
    stoppedRun(3);
    WriteFile(runFile("sub-P07_ses-2_run-05.nck"), "kept as it is");
    // Numbering continues after the highest run number in the folder: with run-05 present, the
    // next run is 06, not 02. The existing file is left untouched and gets no sidecar.
    stoppedRun(4);

    EXPECT_THAT(TemporaryFolder::EntriesOf(folder.file("runs")),
                ElementsAre("sub-P07_ses-2_run-01.json", "sub-P07_ses-2_run-01.nck", "sub-P07_ses-2_run-05.nck",
                            "sub-P07_ses-2_run-06.json", "sub-P07_ses-2_run-06.nck"));
    EXPECT_EQ(ReadFile(runFile("sub-P07_ses-2_run-05.nck")), "kept as it is");
    EXPECT_EQ(ReadDataFile(runFile("sub-P07_ses-2_run-06.nck")).size(), 4u);
}

// The fixture's runs are at 45 fps on a 60 Hz display: uneven, and said so.
TEST_F(Session, TheReportLineSaysWhereTheRunWasSaved)
{
    stoppedRun(3);
    ASSERT_EQ(controls.runReports.size(), 1u);
    // 60 Hz / 45 fps = 1.33 refreshes per frame. Because this is not a whole number, the report
    // calls the rate uneven.
    EXPECT_THAT(controls.runReports[0], HasSubstr("late frames 0, uneven rate: 1.33 refreshes per frame on this 60 Hz display, saved as sub-P07_ses-2_run-01.nck"));
}

TEST_F(Session, ARunStoppedBeforeItsFirstFrameSavesNothing)
{
    // Stopping before any frame is run records no samples: no files are written and no error is
    // shown.
    experiment->StartRunClick();
    experiment->StopRunClick();
    frames(2);
    EXPECT_THAT(TemporaryFolder::EntriesOf(folder.file("runs")), IsEmpty());
    EXPECT_THAT(dialogs.errors, IsEmpty());
}

TEST_F(Session, AFailedSaveKeepsTheRunForSaveDataAndSaysWhy)
{
    // A plain file at this name makes "not-a-folder/runs" impossible to create, so saving the run
    // fails.
    WriteFile(folder.file("not-a-folder"), "");
    start(folder.file("not-a-folder/runs"));
    stoppedRun(5);

    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_THAT(dialogs.errors[0], HasSubstr("not-a-folder/runs"));
    // The five samples are kept in memory even though the save failed.
    EXPECT_EQ(state().Data.Count, 5);
    EXPECT_THAT(controls.runReports.back(), HasSubstr("late frames 0, uneven rate: 1.33 refreshes per frame on this 60 Hz display, NOT saved: Cannot make the data folder"));

    // Save Data still has the run, and says which one it is.
    saveData(folder.file("rescued"));
    // The dialog title names the run number and its sample count.
    EXPECT_THAT(dialogs.saveTitles, ElementsAre("Save Data: run 1 (5 samples)"));
    EXPECT_EQ(ReadDataFile(folder.file("rescued.nck")).size(), 5u);
    EXPECT_EQ(ReadRunSidecar(folder.file("rescued.nck"))->Samples, 5);
}

TEST_F(Session, ClosingDuringARunEndsAndSavesIt)
{
    experiment->StartRunClick();
    frames(7);
    // The close comes between frames; the fake clock is set 1000 ns past the last frame's start.
    clock.now = lastFrameStart + 1000;

    // True lets the window close: the run is ended, saved, and marked as stopped early.
    EXPECT_TRUE(experiment->CloseRequested());
    EXPECT_EQ(state().RunState, rsReset);
    EXPECT_EQ(ReadDataFile(runFile("sub-P07_ses-2_run-01.nck")).size(), 7u);
    EXPECT_EQ(ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"))->StoppedEarly, true);
}

TEST_F(Session, ClosingBetweenAFullRunAndTheNextFrameSavesTheRun)
{
    experiment->TrackBar1Change(150); // 900 samples
    experiment->StartRunClick();
    frames(900);
    ASSERT_EQ(state().RunState, rsReset);
    clock.now = lastFrameStart + 1000;

    // The run has ended but has not been saved yet; closing saves it and marks it as not stopped
    // early.
    EXPECT_TRUE(experiment->CloseRequested());
    EXPECT_EQ(ReadDataFile(runFile("sub-P07_ses-2_run-01.nck")).size(), 900u);
    EXPECT_EQ(ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck"))->StoppedEarly, false);
}

TEST_F(Session, ClosingOutsideARunSavesNothing)
{
    EXPECT_TRUE(experiment->CloseRequested());
    EXPECT_THAT(TemporaryFolder::EntriesOf(folder.file("runs")), IsEmpty());
}

TEST_F(Session, ClosingIsRefusedWhenTheRunCannotBeSaved)
{
    WriteFile(folder.file("not-a-folder"), "");
    start(folder.file("not-a-folder/runs"));
    experiment->StartRunClick();
    frames(2);
    // False keeps the window open. One error is shown, and both recorded samples are kept.
    EXPECT_FALSE(experiment->CloseRequested());
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(state().Data.Count, 2);
}

TEST_F(Session, ARunAfterViewingAShortFileRecordsAMinuteAtTheFrameRate)
{
    WriteFile(folder.file("short.nck"), DataFileText(std::vector<TSample>(50)));
    view(folder.file("short.nck"));
    // Viewing a file sets RunLength to that file's 50 samples.
    ASSERT_EQ(state().RunLength, 50);

    experiment->StartRunClick();
    int recorded = 0;
    // The cap of 5000 ends the loop if the run never stops; the count expected is 60 s × 45 fps =
    // 2700.
    while (state().RunState == rsRunning && recorded < 5000) {
        frames(1);
        ++recorded;
    }
    EXPECT_EQ(recorded, 2700);
}

TEST_F(Session, SaveDataNamesAViewedFileAndCopiesItsDescription)
{
    stoppedRun(4); // run 1, with its sidecar
    view(runFile("sub-P07_ses-2_run-01.nck"));
    saveData(folder.file("copy"));
    EXPECT_THAT(dialogs.saveTitles, ElementsAre("Save Data: viewed file sub-P07_ses-2_run-01.nck (4 samples)"));
    // The copy's sidecar must equal the original's field for field.
    EXPECT_EQ(*ReadRunSidecar(folder.file("copy.nck")), *ReadRunSidecar(runFile("sub-P07_ses-2_run-01.nck")));
}

TEST_F(Session, SaveDataOfAViewedFileWithoutDescriptionWritesNone)
{
    WriteFile(folder.file("plain.nck"), DataFileText(std::vector<TSample>(1)));
    view(folder.file("plain.nck"));
    saveData(folder.file("copy"));
    // With a single sample, the title uses the singular "sample"; a file without a .json next to
    // it gives a copy without one.
    EXPECT_THAT(dialogs.saveTitles, ElementsAre("Save Data: viewed file plain.nck (1 sample)"));
    EXPECT_TRUE(std::filesystem::exists(folder.file("copy.nck")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("copy.json")));
}

} // namespace
