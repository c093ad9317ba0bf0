#include "experiment/DisplayPacedRates.h"
#include "experiment/DisplayPacing.h"
#include "experiment/Experiment.h"
#include "experiment/SwapLoop.h"

#include "data/ReadRunSidecar.h"
#include "protocol/Protocol.h"
#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"
#include "support/TemporaryFolder.h"
#include "support/CaseNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int64_t Second = 1'000'000'000;

struct PacedRunCase {
    const char* name;
    double hz;
    int32_t frameRate; // tenths
    int frames; // recorded before Stop Run
    std::map<int, int64_t> slips; // swap index from the run's first: refreshes it came late
    bool endedAtOnce; // closing the window ends the run before its last swap
    // In refreshes from the run's first frame start.
    std::vector<int64_t> starts;
    std::vector<int64_t> onsets;
    int32_t missed;
};

void PrintTo(const PacedRunCase& c, std::ostream* os)
{
    *os << c.name;
}

// The experiment driven as the display's frame loop drives it: its first
// frame's work, then a swap completing on a refresh of a simulated display
// after every update, the loop saying after which a new frame's work runs.
class DisplayPacedRun : public ::testing::TestWithParam<PacedRunCase> {
protected:
    TemporaryFolder folder;
    RecordingCanvas canvas{400, 300};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    std::unique_ptr<Experiment> experiment;

    void SetUp() override
    {
        SessionSettings session;
        session.Participant = "P07";
        session.DataDirectory = folder.file("runs");
        session.Pacing = DisplayPacingName;
        experiment = std::make_unique<Experiment>(canvas, clock, dialogs, controls, session);
        experiment->InitNecker();
        for (int i = 0; i < 3; ++i) { // reset, then the preview
            clock.advance(Second / 30);
            experiment->RunFrameWork(clock.now);
        }
    }

    std::optional<RunSidecar> savedRun() { return ReadRunSidecar(folder.file("runs/sub-P07_run-01.nck")); }
};

TEST_P(DisplayPacedRun, RecordsEachFramesSwapAndTheRefreshesMissed)
{
    const PacedRunCase& c = GetParam();
    const int64_t period = RefreshPeriod(c.hz, Second);
    experiment->TrackBar1Change(c.frameRate);
    clock.advance(Second);
    experiment->StartRunClick(StageFacts{808, c.hz});

    SwapLoop loop;
    const int64_t runStart = clock.now;
    experiment->RunFrameWork(runStart);
    int64_t refresh = 0;
    bool stopped = false;
    for (int swap = 0; swap < 400 && !savedRun(); ++swap) {
        refresh += 1 + (c.slips.contains(swap) ? c.slips.at(swap) : 0);
        // The scheduler reports a swap a little late, never by half a refresh.
        clock.now = runStart + refresh * period + (swap % 3) * period / 10;
        const SwapLoop::Step step = loop.Swapped(clock.now, RefreshesPerFrameAt(c.frameRate, c.hz), period);
        if (step.FrameShown)
            experiment->FrameOnDisplay(clock.now, step.Missed);
        if (!stopped && !c.endedAtOnce && experiment->State().SampleCount == c.frames) {
            stopped = true;
            experiment->StopRunClick();
        }
        if (step.DrawNext) {
            experiment->RunFrameWork(clock.now);
            if (c.endedAtOnce && experiment->State().SampleCount == c.frames) {
                ASSERT_TRUE(experiment->CloseRequested());
                break;
            }
        }
    }

    const std::optional<RunSidecar> sidecar = savedRun();
    ASSERT_TRUE(sidecar);
    ASSERT_TRUE(sidecar->FrameTimesS && sidecar->SwapTimesS);
    const auto inRefreshes = [&](const std::vector<double>& times) {
        std::vector<int64_t> refreshes;
        for (const double t : times)
            refreshes.push_back(std::llround(t * Second / static_cast<double>(period)));
        return refreshes;
    };
    EXPECT_EQ(inRefreshes(*sidecar->FrameTimesS), c.starts);
    EXPECT_EQ(inRefreshes(*sidecar->SwapTimesS), c.onsets);
    EXPECT_EQ(sidecar->MissedRefreshes, c.missed);
    EXPECT_EQ(sidecar->Pacing, "display");
}

INSTANTIATE_TEST_SUITE_P(
    SixtyAndOneFortyFourHertz, DisplayPacedRun,
    ::testing::Values(
        // Each frame's swap completes on the refresh after its work began.
        PacedRunCase{"30 fps on 60 Hz", 60, 300, 5, {}, false, {0, 2, 4, 6, 8}, {1, 3, 5, 7, 9}, 0},
        // Frame 1's repeat swap slips a refresh: frame 2 and those after it
        // come one later.
        PacedRunCase{
            "a repeat swap late at 30 fps on 60 Hz", 60, 300, 5, {{3, 1}}, false, {0, 2, 5, 7, 9}, {1, 3, 6, 8, 10}, 1},
        // Frame 2's own swap slips two refreshes: it is up two late.
        PacedRunCase{"a new frame's swap late at 48 fps on 144 Hz",
                     144,
                     480,
                     4,
                     {{6, 2}},
                     false,
                     {0, 3, 6, 11},
                     {1, 4, 9, 12},
                     2},
        PacedRunCase{"60 fps on 60 Hz", 60, 600, 4, {}, false, {0, 1, 2, 3}, {1, 2, 3, 4}, 0},
        // The window closed before the last frame's swap completed: its
        // onset is unknown, the others are kept.
        PacedRunCase{"ended at once at 24 fps on 144 Hz", 144, 240, 3, {}, true, {0, 6, 12}, {1, 7}, 0}),
    [](const ::testing::TestParamInfo<PacedRunCase>& info) { return WordsName(info.param.name); });

TEST(SwapLoop, TakesANewRateOnceTheFrameOnDisplayHasHadItsRefreshes)
{
    const int64_t period = RefreshPeriod(60, Second);
    SwapLoop loop;
    std::vector<int> drawnAfter;
    for (int swap = 0; swap < 12; ++swap) {
        // Two refreshes a frame until the rate changes after swap 4 (in the
        // middle of a frame), then one.
        const int32_t perFrame = swap <= 4 ? 2 : 1;
        if (loop.Swapped(swap * period, perFrame, period).DrawNext)
            drawnAfter.push_back(swap);
    }
    EXPECT_EQ(drawnAfter, (std::vector<int>{1, 3, 5, 6, 7, 8, 9, 10, 11}));
}

struct TowardCase {
    double hz;
    int32_t current;
    int32_t requested;
    std::optional<int32_t> settled;
};

TEST(EvenRateToward, MovesTheSliderToTheNextEvenRateInItsDirection)
{
    const std::vector<TowardCase> cases{
        {60, 300, 300, 300}, // even: as asked
        {60, 300, 301, 600}, // a step up from 30 goes to 60
        {60, 300, 299, 200}, // a step down to 20
        {60, 450, 450, 300}, // at start-up: 45 is as near 30 as 60, the slower wins
        {60, 500, 500, 600}, // 50 is nearer 60
        {144, 480, 470, 360}, // 47 is between 36 and 48, moving down
        {60, 150, 151, 200},          {60, 600, 599, 300},
        {50, 250, 240, 250}, // none below 25 at 50 Hz (16.7 is 0.2 % off): the other side
        {14, 200, 200, std::nullopt}, // every rate of 15 to 60 fps is faster than a 14 Hz display
    };
    for (const TowardCase& c : cases)
        EXPECT_EQ(EvenRateToward(c.current, c.requested, c.hz), c.settled)
            << c.requested << " from " << c.current << " at " << c.hz << " Hz";
}

ProtocolRow Row(int32_t number, const char* condition, int32_t frameRate)
{
    ProtocolRow row;
    row.Row = number;
    row.Plan.Condition = condition;
    row.Plan.FrameRate = frameRate;
    return row;
}

TEST(DisplayPacedRates, RefuseAProtocolWithUnevenRowsNamingThemAndTheNearestEvenRates)
{
    SessionSettings session;
    session.Pacing = DisplayPacingName;
    session.Protocol.emplace();
    session.Protocol->File.Rows = {Row(1, "slow", 300), Row(2, "odd", 450), Row(3, "fast", 600)};
    const std::optional<std::string> problem = DisplayPacedRatesProblem(session, 60);
    ASSERT_TRUE(problem);
    EXPECT_THAT(*problem, HasSubstr("--pacing display"));
    EXPECT_THAT(*problem,
                HasSubstr("row 2 (odd): 45.0 fps is uneven on this 60 Hz display (1.33 refreshes per "
                          "frame); the nearest even rates are 30.0 and 60.0 fps"));
    EXPECT_THAT(*problem, Not(HasSubstr("row 1")));
    EXPECT_THAT(*problem, Not(HasSubstr("row 3")));

    EXPECT_EQ(DisplayPacedRatesProblem(session, 180), std::nullopt) << "30, 45 and 60 fps are even at 180 Hz";
    EXPECT_EQ(DisplayPacedRatesProblem(SessionSettings{}, 60), std::nullopt)
        << "the panel's slider keeps to even rates";
    const std::optional<std::string> none = DisplayPacedRatesProblem(SessionSettings{}, 14);
    ASSERT_TRUE(none);
    EXPECT_THAT(*none, HasSubstr("no rate from 15.0 to 60.0 fps is even on this 14 Hz display"));
}

} // namespace
