/*
 * Checks the response recorder: after Begin with the keys that count, it keeps presses and
 * releases of those keys only, in the order they came, each with its time and sample, until End.
 * The checks cover a held key's repeated presses, which are kept once. A release and a press at
 * one window-system moment are the key still held, so such a release waits until a later frame, a
 * later key or End makes it final. A run without keys records nothing, each Begin starts an empty
 * record, and the record stops at MaxResponseEvents.
 */
#include "experiment/ResponseRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds the event expected for a press: key, a down flag of true, the time and the sample, in the
// order of ResponseEvent's fields.
ResponseEvent Press(const char* key, int64_t at, int32_t sample)
{
    return {key, true, at, sample};
}

// Same as Press but with the down flag false, for the expected release events.
ResponseEvent Release(const char* key, int64_t at, int32_t sample)
{
    return {key, false, at, sample};
}

TEST(ResponseRecorder, KeepsPressesAndReleasesOfTheKeysThatCountInTheirOrder)
{
    ResponseRecorder recorder;
    recorder.Begin({"left", "right"});
    recorder.Press("left", 100, 3);
    recorder.Press("right", 150, 4);
    recorder.Release("left", 200, 5);
    recorder.Release("right", 260, 7);
    EXPECT_THAT(
        recorder.Events(),
        ElementsAre(Press("left", 100, 3), Press("right", 150, 4), Release("left", 200, 5), Release("right", 260, 7)));
}

// While a key is down, further presses of it add nothing; a press after its release is a new event
// again.
TEST(ResponseRecorder, AKeyHeldDownIsPressedOnceHoweverOftenItRepeats)
{
    ResponseRecorder recorder;
    recorder.Begin({"space"});
    recorder.Press("space", 10, 0);
    recorder.Press("space", 40, 1);
    recorder.Press("space", 70, 2);
    recorder.Release("space", 90, 3);
    recorder.Press("space", 120, 4);
    EXPECT_THAT(recorder.Events(), ElementsAre(Press("space", 10, 0), Release("space", 90, 3), Press("space", 120, 4)));
}

TEST(ResponseRecorder, OtherKeysAndKeysOutsideARunLeaveNoTrace)
{
    ResponseRecorder recorder;
    // Before any Begin, and again after End, nothing counts, even a key that is in the run's set.
    recorder.Press("left", 1, 0); // before any run
    recorder.Begin({"left"});
    recorder.Press("a", 2, 0);
    recorder.Release("right", 3, 0);
    recorder.End();
    recorder.Press("left", 4, 0);
    EXPECT_THAT(recorder.Events(), IsEmpty());
    EXPECT_FALSE(recorder.Recording());
}

TEST(ResponseRecorder, ARunWithoutKeysRecordsNothing)
{
    ResponseRecorder recorder;
    // An empty key set does not start recording, so even a later press is dropped.
    recorder.Begin({});
    recorder.Press("left", 1, 0);
    EXPECT_FALSE(recorder.Recording());
    EXPECT_THAT(recorder.Events(), IsEmpty());
}

TEST(ResponseRecorder, AKeyHeldSinceBeforeTheRunCountsWhenLetGo)
{
    ResponseRecorder recorder;
    recorder.Begin({"up"});
    // The run never saw "up" go down, yet its release is kept.
    recorder.Release("up", 50, 2);
    EXPECT_THAT(recorder.Events(), ElementsAre(Release("up", 50, 2)));
}

TEST(ResponseRecorder, ANewRunForgetsTheLastRunsEventsAndKeysDown)
{
    ResponseRecorder recorder;
    recorder.Begin({"up"});
    recorder.Press("up", 1, 0);
    recorder.End();
    EXPECT_EQ(recorder.Events().size(), 1u); // kept for the run's description
    // Begin clears both the events and the keys known to be down, so the press at 5 counts as new.
    recorder.Begin({"up"});
    EXPECT_THAT(recorder.Events(), IsEmpty());
    recorder.Press("up", 5, 0); // down before, but this run has not seen it pressed
    EXPECT_THAT(recorder.Events(), ElementsAre(Press("up", 5, 0)));
}

TEST(ResponseRecorder, AReleaseAndAPressAtOneMomentOfTheWindowSystemAreTheKeyHeldDown)
{
    ResponseRecorder recorder;
    recorder.Begin({"left"});
    // The fourth argument is the window-system time; the release and press at 5660 share one, as
    // do those at 5700, so neither pair is kept; only the first press and the final release at 950
    // remain.
    recorder.Press("left", 100, 1, 5000);
    recorder.Release("left", 760, 20, 5660); // the keyboard repeats
    recorder.Press("left", 761, 20, 5660);
    recorder.Release("left", 800, 21, 5700);
    recorder.Press("left", 801, 21, 5700);
    recorder.Release("left", 950, 25, 5850); // let go
    recorder.End();
    EXPECT_THAT(recorder.Events(), ElementsAre(Press("left", 100, 1), Release("left", 950, 25)));
}

TEST(ResponseRecorder, AWaitingReleaseIsFinalOnceAFrameComesLateEnoughWithItsOwnTimeAndSample)
{
    ResponseRecorder recorder;
    recorder.Begin({"left"});
    recorder.Press("left", 100, 1, 5000);
    recorder.Release("left", 200, 3, 5100);
    // With a second argument of 10, a frame 5 counts after the waiting release leaves it waiting;
    // a frame 10 counts after makes it final, stored with the release's own time 200 and sample 3.
    recorder.Settle(205, 10);
    EXPECT_EQ(recorder.Events().size(), 1u);
    recorder.Settle(210, 10);
    EXPECT_THAT(recorder.Events(), ElementsAre(Press("left", 100, 1), Release("left", 200, 3)));
    recorder.Press("left", 300, 5, 5100); // the same moment again, but too late to be a repeat
    EXPECT_THAT(recorder.Events(), ElementsAre(Press("left", 100, 1), Release("left", 200, 3), Press("left", 300, 5)));
}

TEST(ResponseRecorder, AWaitingReleaseComesBeforeAnyLaterKey)
{
    ResponseRecorder recorder;
    recorder.Begin({"left", "right"});
    recorder.Press("left", 100, 1, 5000);
    recorder.Release("left", 200, 3, 5100);
    // The press of another key makes the waiting left release final first, so it goes before the
    // right press.
    recorder.Press("right", 201, 3, 5101);
    EXPECT_THAT(recorder.Events(), ElementsAre(Press("left", 100, 1), Release("left", 200, 3), Press("right", 201, 3)));
}

TEST(ResponseRecorder, StopsAtItsCapacitySoThatAStuckSenderCannotGrowTheRun)
{
    ResponseRecorder recorder;
    recorder.Begin({"a"});
    // Fills the record exactly, alternating press and release so that no press is a repeat.
    for (std::size_t i = 0; i < MaxResponseEvents; ++i) {
        const auto at = static_cast<int64_t>(i);
        if (i % 2 == 0)
            recorder.Press("a", at, 0);
        else
            recorder.Release("a", at, 0);
    }
    // Both events past the capacity are dropped; the last kept one is still the loop's last, at
    // MaxResponseEvents - 1.
    recorder.Release("a", 1'000'000, 9);
    recorder.Press("a", 1'000'001, 9);
    ASSERT_EQ(recorder.Events().size(), MaxResponseEvents);
    EXPECT_EQ(recorder.Events().back().At, static_cast<int64_t>(MaxResponseEvents - 1));
}

} // namespace
