/*
 * Checks what Experiment reports as shown through View(): the screen and the frame rate in force,
 * and that each change reaches the controls fake's views list once and in order. Driven builds an
 * experiment with or without a two-row protocol and feeds it frames on its fake clock. Each
 * ViewCase replays clicks and frames on a Driven, then its screen and rate are compared with
 * View(), with the rate the State paces frames at, and with the last view the controls were told.
 * Rates are in tenths of a frame per second, so 450 is 45.0 fps.
 */
#include "experiment/Experiment.h"

#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// An experiment driven as the window drives it: handlers between frames, each
// frame a little after the last. With a protocol, its rows are a 3-sample
// run at 15 fps and a 2-sample run at 60 fps.
class Driven {
public:
    // The data folder lies in the temporary folder; with a protocol the experiment opens on a
    // participant screen instead of the start-up screen.
    explicit Driven(bool withProtocol)
    {
        SessionSettings session;
        session.DataDirectory = folder.file("runs");
        if (withProtocol)
            session.Protocol = twoRows();
        experiment = std::make_unique<Experiment>(canvas, clock, dialogs, controls, session);
        experiment->InitNecker();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Each frame moves the fake clock 10 ms on and passes that same time to RunFrameWork,
            // so clock and frame times agree.
            clock.now += 10'000'000;
            experiment->RunFrameWork(clock.now);
        }
    }
    // Frames until the run under way has ended and its next screen is up.
    void throughTheRun()
    {
        // The 4000-frame cap stops the loop if a run never ends; the frame after it brings up the
        // screen that follows the run.
        for (int i = 0; i < 4000 && experiment->State().RunState == rsRunning; ++i)
            frames(1);
        frames(1);
    }

    TemporaryFolder folder;
    RecordingCanvas canvas{800, 600};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    std::unique_ptr<Experiment> experiment;

private:
    // Row numbers count from 1, each taken before the row is appended; RunOrder lists the indexes
    // 0 and 1, so the rows run in file order. RunLength is set directly as the sample count.
    static ProtocolStart twoRows()
    {
        ProtocolStart start;
        start.File.FileName = "two.csv";
        start.File.Sha256 = std::string(64, 'c');
        for (const auto& [rate, samples] : {std::pair{150, 3}, std::pair{600, 2}}) {
            ProtocolRow row;
            row.Row = static_cast<int32_t>(start.File.Rows.size()) + 1;
            row.Plan.Condition = "c" + std::to_string(row.Row);
            row.Plan.FrameRate = rate;
            row.Plan.RunLength = samples;
            start.RunOrder.push_back(start.File.Rows.size());
            start.File.Rows.push_back(row);
        }
        return start;
    }
};

struct ViewCase {
    const char* name;
    bool withProtocol;
    // A plain function pointer, so each case's captureless lambda converts to it and the cases can
    // sit in one constant list.
    void (*steps)(Driven&);
    Screen screen;
    int32_t frameRate;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class ViewAfter : public testing::TestWithParam<ViewCase> {};

// What the experiment says the window shows, and that the window was told.
TEST_P(ViewAfter, ShowsTheScreenAndTheRateInForce)
{
    Driven driven(GetParam().withProtocol);
    GetParam().steps(driven);
    const ViewState& view = driven.experiment->View();
    EXPECT_EQ(view.Shown, GetParam().screen);
    EXPECT_EQ(view.FrameRate, GetParam().frameRate);
    EXPECT_EQ(driven.experiment->State().FrameRate, GetParam().frameRate) << "the rate the frames are paced at";
    ASSERT_FALSE(driven.controls.views.empty());
    // The last view told to the window must equal the one the experiment reports now.
    EXPECT_EQ(driven.controls.views.back(), view);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    FromThePanel, ViewAfter,
    testing::Values(
        ViewCase{"StartUp", false, [](Driven&) {}, Screen::StartUp, 450},
        ViewCase{"FirstFrame", false, [](Driven& d) { d.frames(1); }, Screen::Panel, 450},
        ViewCase{"RateSlider", false, [](Driven& d) { d.frames(1); d.experiment->TrackBar1Change(457); },
                 Screen::Panel, 457},
        ViewCase{"StartRun", false, [](Driven& d) { d.frames(2); d.experiment->StartRunClick(); },
                 Screen::Running, 450},
        ViewCase{"RunFull", false,
                 [](Driven& d) {
                     // The rate is set before the first frame and the run is then taken to its
                     // last sample; at 15 fps the run lasts 900 frames.
                     d.experiment->TrackBar1Change(150);
                     d.frames(1);
                     d.experiment->StartRunClick();
                     d.frames(900); // the last sample: Stop Run stays until the next frame
                 },
                 Screen::Running, 150},
        ViewCase{"FrameAfterARun", false,
                 [](Driven& d) { d.frames(1); d.experiment->StartRunClick(); d.throughTheRun(); },
                 Screen::Panel, 450},
        ViewCase{"StopRun", false,
                 [](Driven& d) { d.frames(1); d.experiment->StartRunClick(); d.frames(3); d.experiment->StopRunClick(); },
                 Screen::Stage, 450},
        ViewCase{"FrameAfterStopRun", false,
                 [](Driven& d) {
                     // Stop Run shows the stage at once; only the next frame returns to the panel,
                     // as the StopRun case just above shows without that frame.
                     d.frames(1);
                     d.experiment->StartRunClick();
                     d.frames(3);
                     d.experiment->StopRunClick();
                     d.frames(1);
                 },
                 Screen::Panel, 450},
        ViewCase{"ViewData", false, [](Driven& d) { d.frames(1); d.experiment->ViewDataClick(); }, Screen::Plot, 450},
        ViewCase{"PlotShown", false, [](Driven& d) { d.frames(1); d.experiment->ViewDataClick(); d.frames(2); },
                 Screen::Plot, 450},
        ViewCase{"StopView", false,
                 [](Driven& d) { d.frames(1); d.experiment->ViewDataClick(); d.frames(2); d.experiment->StopViewClick(); },
                 Screen::Plot, 450},
        ViewCase{"FrameAfterStopView", false,
                 [](Driven& d) {
                     // One frame after View Data is enough; Stop View keeps the plot up until the
                     // frame after it.
                     d.frames(1);
                     d.experiment->ViewDataClick();
                     d.frames(1);
                     d.experiment->StopViewClick();
                     d.frames(1);
                 },
                 Screen::Panel, 450},
        ViewCase{"DataSave", false, [](Driven& d) { d.frames(1); d.experiment->DataSaveClick(); d.frames(1); },
                 Screen::Panel, 450}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// With a protocol the rate follows the row under way: 150 for row 1, 600 for row 2, and 450 before
// the first run and after Escape, which leads through the stage to the panel.
INSTANTIATE_TEST_SUITE_P(
    InAProtocolSession, ViewAfter,
    testing::Values(
        ViewCase{"StartUp", true, [](Driven&) {}, Screen::ParticipantScreen, 450},
        ViewCase{"StartMark", true, [](Driven& d) { d.frames(1); d.experiment->StartMarkClick(); },
                 Screen::ParticipantRun, 150},
        ViewCase{"RunDone", true, [](Driven& d) { d.experiment->StartMarkClick(); d.throughTheRun(); },
                 Screen::ParticipantScreen, 150},
        ViewCase{"SecondRow", true,
                 [](Driven& d) { d.experiment->StartMarkClick(); d.throughTheRun(); d.experiment->StartMarkClick(); },
                 Screen::ParticipantRun, 600},
        ViewCase{"EscapeDuringARun", true,
                 [](Driven& d) { d.experiment->StartMarkClick(); d.frames(1); d.experiment->EscapePress(); },
                 Screen::Stage, 450},
        ViewCase{"EscapeOnAScreen", true, [](Driven& d) { d.frames(1); d.experiment->EscapePress(); },
                 Screen::Stage, 450},
        ViewCase{"FrameAfterEscape", true, [](Driven& d) { d.experiment->EscapePress(); d.frames(1); },
                 Screen::Panel, 450},
        ViewCase{"ClosingScreen", true,
                 [](Driven& d) {
                     // Both rows run through; the screen after the last run stays at the last
                     // row's rate.
                     for (int run = 0; run < 2; ++run) {
                         d.experiment->StartMarkClick();
                         d.throughTheRun();
                     }
                 },
                 Screen::ParticipantScreen, 600}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(ViewState, TheWindowIsToldOfEachChangeOnceInOrder)
{
    Driven driven(false);
    driven.frames(1);
    driven.experiment->StartRunClick();
    driven.frames(3);
    driven.experiment->StopRunClick();
    // Three frames after stopping add a single Panel entry: a frame that changes nothing tells the
    // window nothing.
    driven.frames(3);
    driven.experiment->TrackBar1Change(600);
    driven.experiment->TrackBar1Change(600); // the slider reports again: nothing new
    // Only the screen and rate of each told view are compared; StartUp is told at construction,
    // before any frame.
    std::vector<std::pair<Screen, int32_t>> told;
    for (const ViewState& view : driven.controls.views)
        told.emplace_back(view.Shown, view.FrameRate);
    EXPECT_EQ(told,
              (std::vector<std::pair<Screen, int32_t>>{{Screen::StartUp, 450},
                                                       {Screen::Panel, 450},
                                                       {Screen::Running, 450},
                                                       {Screen::Stage, 450},
                                                       {Screen::Panel, 450},
                                                       {Screen::Panel, 600}}));
}

TEST(ViewState, AParticipantScreenCarriesItsText)
{
    Driven driven(true);
    // Before the first run the participant screen names run 1 of the protocol's two and offers the
    // start mark.
    EXPECT_EQ(driven.experiment->View().Participant.Heading, "Run 1 of 2");
    EXPECT_TRUE(driven.experiment->View().Participant.StartMark);
    driven.experiment->StartMarkClick();
    EXPECT_EQ(driven.experiment->View().Participant, ProtocolScreen{}) << "a run shows no text";
    // After row 1 ends, the heading moves on to the second run.
    driven.throughTheRun();
    EXPECT_EQ(driven.experiment->View().Participant.Heading, "Run 2 of 2");
}

} // namespace
