/*
 * Drives ProtocolSession, the state machine that leads a participant through a planned session,
 * and checks each step and screen it reaches. Each session is built from a ProtocolStart over a
 * three-row protocol. It shows a row's instruction screen and starts that row's run when the start
 * mark is clicked. It may ask a rating question after the run, and after the last place it shows a
 * closing screen that a click closes. Escape ends the session from any step before Closed, and
 * returns true only when it cuts a run short. Plan gives the RunPlan of the current place.
 */
#include "protocol/ProtocolSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three rows: a practice row with instructions, a plain row, and a seeded
// row with every setting of its own.
Protocol ThreeRows()
{
    // The hash is a fixed 64-character string, matched again in the expected RunSidecarProtocol
    // below.
    Protocol protocol;
    protocol.FileName = "p.csv";
    protocol.Sha256 = std::string(64, 'c');
    ProtocolRow train;
    train.Row = 1;
    train.Plan.Condition = "train";
    train.Plan.Practice = true;
    train.Plan.Instructions = "Practice first.";
    train.Plan.Axes.ControlX = true;
    train.DurationS = 2;
    train.Plan.RunLength = 90;
    // The plain row has no instructions of its own, so its screen shows DefaultInstructions.
    ProtocolRow plain;
    plain.Row = 2;
    plain.Plan.Condition = "plain";
    ProtocolRow seeded;
    seeded.Row = 3;
    seeded.Plan.Condition = "seeded";
    seeded.Plan.Axes.ControlY = true;
    seeded.Plan.Axes.DisturbX = true;
    seeded.Plan.Axes.DisturbY = true;
    seeded.Plan.Axes.SetX = 0.5;
    seeded.Plan.Axes.SetY = -0.25;
    seeded.Plan.FrameRate = 600;
    seeded.DurationS = 2;
    seeded.Plan.RunLength = 120;
    seeded.Plan.Seed = 1234;
    seeded.Plan.Instructions = "Last one.";
    protocol.Rows = {train, plain, seeded};
    return protocol;
}

// `order` holds row indices. `first` is the place to begin at, and `resumed` decides the
// continuing line.
ProtocolStart StartOf(std::vector<std::size_t> order, std::size_t first, bool resumed,
                      ProtocolOrder kind = ProtocolOrder::Listed)
{
    ProtocolStart start;
    start.File = ThreeRows();
    start.Order = kind;
    start.RunOrder = std::move(order);
    start.FirstPosition = first;
    start.Resumed = resumed;
    return start;
}

// What one instruction screen shows and the run it leads to.
struct ExpectedRun {
    // Set only for the first screen of a resumed session.
    std::optional<std::string> continuing;
    std::string heading;
    std::string text;
    std::string condition;
    int32_t row;
};

struct WalkCase {
    const char* name;
    ProtocolStart start;
    std::vector<ExpectedRun> runs;
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}

class WholeSession : public testing::TestWithParam<WalkCase> {};

TEST_P(WholeSession, ShowsEachRowsScreenThenItsRunThenTheClosingScreen)
{
    ProtocolSession session(GetParam().start);
    for (std::size_t i = 0; i < GetParam().runs.size(); ++i) {
        const ExpectedRun& run = GetParam().runs[i];
        SCOPED_TRACE(run.heading);
        ASSERT_EQ(session.Step(), ProtocolStep::Instructions);
        // An instruction screen shows the start mark and no rating question.
        EXPECT_EQ(session.Screen(), (ProtocolScreen{run.continuing, run.heading, run.text, true, std::nullopt}));
        EXPECT_EQ(session.Plan().Condition, run.condition);
        // The current place's row number is already in the plan while its instructions are
        // showing.
        EXPECT_EQ(session.Plan().Protocol.Row, run.row);
        ASSERT_TRUE(session.StartMarkClicked());
        EXPECT_EQ(session.Step(), ProtocolStep::Running);
        EXPECT_EQ(session.Plan().Condition, run.condition);
        // Moves on to the next place's instructions or, after the last place, to Complete.
        session.RunCompleted();
    }
    EXPECT_EQ(session.Step(), ProtocolStep::Complete);
    // The closing screen has no body text and no start mark.
    EXPECT_EQ(session.Screen(), (ProtocolScreen{std::nullopt, SessionCompleteText, "", false, std::nullopt}));
    session.ClosingClicked();
    EXPECT_EQ(session.Step(), ProtocolStep::Closed);
}

// Worked cases: in Listed, practice row 1 is "Practice 1 of 1" and the other two are "Run 1 of 2"
// and "Run 2 of 2". Resuming at place 1 adds "Continuing at run 1 of 2" to the first screen only.
// A fourth place that reruns a row makes three non-practice runs, so its heading is "Run 3 of 3".
INSTANTIATE_TEST_SUITE_P(
    Sessions, WholeSession,
    testing::Values(
        // Practice and the other runs are counted apart.
        WalkCase{"Listed",
                 StartOf({0, 1, 2}, 0, false),
                 {{std::nullopt, "Practice 1 of 1", "Practice first.", "train", 1},
                  {std::nullopt, "Run 1 of 2", DefaultInstructions, "plain", 2},
                  {std::nullopt, "Run 2 of 2", "Last one.", "seeded", 3}}},
        WalkCase{"InAnotherOrder",
                 StartOf({0, 2, 1}, 0, false, ProtocolOrder::Shuffled),
                 {{std::nullopt, "Practice 1 of 1", "Practice first.", "train", 1},
                  {std::nullopt, "Run 1 of 2", "Last one.", "seeded", 3},
                  {std::nullopt, "Run 2 of 2", DefaultInstructions, "plain", 2}}},
        WalkCase{"Resumed",
                 StartOf({0, 1, 2}, 1, true),
                 {{"Continuing at run 1 of 2", "Run 1 of 2", DefaultInstructions, "plain", 2},
                  {std::nullopt, "Run 2 of 2", "Last one.", "seeded", 3}}},
        WalkCase{"ResumedAtTheLastRow",
                 StartOf({0, 1, 2}, 2, true),
                 {{"Continuing at run 2 of 2", "Run 2 of 2", "Last one.", "seeded", 3}}},
        WalkCase{"ResumedAtPractice",
                 StartOf({0, 1, 2}, 0, true),
                 {{"Continuing at practice 1 of 1", "Practice 1 of 1", "Practice first.", "train", 1},
                  {std::nullopt, "Run 1 of 2", DefaultInstructions, "plain", 2},
                  {std::nullopt, "Run 2 of 2", "Last one.", "seeded", 3}}},
        // A rerun is one more run of the session, after the protocol's own.
        WalkCase{"WithARerunAtTheEnd",
                 [] {
                     ProtocolStart start = StartOf({0, 1, 2, 1}, 3, true);
                     start.RerunOf = {std::nullopt, std::nullopt, std::nullopt, 7};
                     return start;
                 }(),
                 {{"Continuing at run 3 of 3", "Run 3 of 3", DefaultInstructions, "plain", 2}}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(RunPlanOfARow, CarriesItsSettingsAndItsPlaceInTheSession)
{
    ProtocolSession session(StartOf({0, 2, 1}, 1, false, ProtocolOrder::Shuffled));
    // Place 1 of order {0, 2, 1} is index 2, the seeded row.
    const RunPlan plan = session.Plan();
    RunPlan expected;
    expected.Condition = "seeded";
    expected.Practice = false;
    expected.Axes.ControlY = true;
    expected.Axes.DisturbX = true;
    expected.Axes.DisturbY = true;
    expected.Axes.SetX = 0.5;
    expected.Axes.SetY = -0.25;
    expected.FrameRate = 600;
    expected.RunLength = 120;
    expected.Seed = 1234;
    expected.Instructions = "Last one.";
    // Row 3 stands at place 2 (counted from one) of 3 rows, in the order named "shuffled".
    expected.Protocol = RunSidecarProtocol{"p.csv", std::string(64, 'c'), 3, 2, 3, "shuffled"};
    EXPECT_EQ(plan, expected);
}
TEST(RunPlanOfARow, RunAgainNamesTheStoppedRunAndStandsAtTheRowsPlace)
{
    // Place 3 reruns index 2, which stands at place 1 of the planned order.
    ProtocolStart start = StartOf({0, 2, 1, 2}, 3, true);
    start.RerunOf = {std::nullopt, std::nullopt, std::nullopt, 5};
    const RunPlan plan = ProtocolSession(start).Plan();
    EXPECT_EQ(plan.RerunOf, 5);
    EXPECT_EQ(plan.Protocol.Row, 3);
    // The position is 2, the rerun row's place in the planned order, not 4. The row count stays 3.
    EXPECT_EQ(plan.Protocol.Position, 2);
    EXPECT_EQ(plan.Protocol.Rows, 3);
}


TEST(RatedRow, AsksItsQuestionAfterItsRunAndGoesOnOnceAnswered)
{
    ProtocolStart start = StartOf({0, 1, 2}, 0, false);
    // Gives the practice row a rating question.
    start.File.Rows[0].Plan.Rating = RatingQuestion{"How hard?", 1, 7, "", ""};
    ProtocolSession session(start);
    session.StartMarkClicked();
    session.RunCompleted();
    // A rated row's question comes after its run and before the next instructions.
    ASSERT_EQ(session.Step(), ProtocolStep::Rating);
    ASSERT_TRUE(session.Screen().Rating);
    EXPECT_EQ(session.Screen().Rating->Question, start.File.Rows[0].Plan.Rating);
    EXPECT_FALSE(session.Screen().StartMark);
    // The start mark is refused while the question is open.
    EXPECT_FALSE(session.StartMarkClicked());
    session.RatingAnswered();
    EXPECT_EQ(session.Step(), ProtocolStep::Instructions);
    EXPECT_EQ(session.Screen().Heading, "Run 1 of 2");
}

TEST(RatedRow, EscapeOnItsQuestionEndsTheSessionWithoutARun)
{
    // Starting at place 2, the last row, so its rating is the last screen before the end.
    ProtocolStart start = StartOf({0, 1, 2}, 2, false);
    start.File.Rows[2].Plan.Rating = RatingQuestion{"How hard?", 1, 7, "", ""};
    ProtocolSession session(start);
    session.StartMarkClicked();
    session.RunCompleted();
    // Escape returns false because no run is under way, and the session ends.
    EXPECT_FALSE(session.EscapePressed());
    EXPECT_EQ(session.Step(), ProtocolStep::Ended);
}

// --- what each event does where -----------------------------------------------

enum class Event { ClickMark, RunDone, Escape, ClickClosing };

struct EventCase {
    const char* name;
    std::vector<Event> events;
    ProtocolStep step;
    std::vector<bool> answers; // what each ClickMark and Escape returned, in turn
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

class Events : public testing::TestWithParam<EventCase> {};

TEST_P(Events, LeadWhereTheSessionRulesSay)
{
    // Every case starts at place 0 of the listed order.
    ProtocolSession session(StartOf({0, 1, 2}, 0, false));
    std::vector<bool> answers;
    for (const Event event : GetParam().events) {
        switch (event) {
        case Event::ClickMark: answers.push_back(session.StartMarkClicked()); break;
        case Event::RunDone: session.RunCompleted(); break;
        case Event::Escape: answers.push_back(session.EscapePressed()); break;
        case Event::ClickClosing: session.ClosingClicked(); break;
        }
    }
    EXPECT_EQ(session.Step(), GetParam().step);
    EXPECT_EQ(answers, GetParam().answers);
}

using E = Event;
// Three marks and three completed runs take the three-row session to Complete.
const std::vector<Event> WholeSessionEvents{E::ClickMark, E::RunDone, E::ClickMark, E::RunDone, E::ClickMark, E::RunDone};

// Returns a copy of `events` with `more` appended.
std::vector<Event> Then(std::vector<Event> events, std::initializer_list<Event> more)
{
    events.insert(events.end(), more);
    return events;
}

// Worked cases: EscapeOnTheClosingScreen records true for each of the three marks and false for
// the escape, and ends as Ended, not Closed. ASecondClickDuringARun records false for the second
// click, and the run carries on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Events,
    testing::Values(
        EventCase{"EscapeOnTheFirstScreenEndsTheSession", {E::Escape}, ProtocolStep::Ended, {false}},
        EventCase{"EscapeDuringARunEndsItEarly", {E::ClickMark, E::Escape}, ProtocolStep::Ended, {true, true}},
        EventCase{"EscapeOnALaterScreenEndsNoRun", {E::ClickMark, E::RunDone, E::Escape}, ProtocolStep::Ended, {true, false}},
        EventCase{"EscapeOnTheClosingScreenReturnsToTheExperimenter", Then(WholeSessionEvents, {E::Escape}),
                  ProtocolStep::Ended, {true, true, true, false}},
        EventCase{"NoRunStartsAfterEscape", {E::Escape, E::ClickMark}, ProtocolStep::Ended, {false, false}},
        EventCase{"ASecondClickDuringARunChangesNothing", {E::ClickMark, E::ClickMark}, ProtocolStep::Running, {true, false}},
        EventCase{"AClosingClickBeforeTheEndDoesNothing", {E::ClickClosing}, ProtocolStep::Instructions, {}},
        EventCase{"ARunEndsOnlyWhenOneIsUnderWay", {E::RunDone, E::RunDone}, ProtocolStep::Instructions, {}},
        EventCase{"TheClosingClickEndsTheProgram", Then(WholeSessionEvents, {E::ClickClosing}),
                  ProtocolStep::Closed, {true, true, true}},
        EventCase{"EscapeAfterClosingChangesNothing", Then(WholeSessionEvents, {E::ClickClosing, E::Escape}),
                  ProtocolStep::Closed, {true, true, true, false}}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST(ProtocolSession, WithNoRowLeftCannotStart)
{
    // Starting at place 3 of a three-place order leaves no place to run, so the constructor
    // throws.
    EXPECT_THROW(ProtocolSession(StartOf({0, 1, 2}, 3, true)), std::invalid_argument);
}

} // namespace
