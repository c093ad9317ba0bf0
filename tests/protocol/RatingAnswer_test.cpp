/*
 * Checks two parts of rating questions against tables of cases. RatingScaleNamed turns a protocol
 * cell's text into a scale, or into nothing. RatingAnswer is fed point and continue clicks stamped
 * with clock counts, then asked what is selected and what answer was given. Each table is a
 * parameterized suite, and PrintTo and the name lambda turn each case's name into its test name.
 */
#include "protocol/RatingAnswer.h"
#include "protocol/RatingQuestion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// --- the scale a protocol cell names --------------------------------------------

struct ScaleCase {
    const char* name;
    std::string text;
    // Empty when the text must name no scale; otherwise the expected first and last points.
    std::optional<std::pair<int32_t, int32_t>> scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScaleNamed : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleNamed, IsTwoToElevenPointsBetweenTwoWholeNumbers)
{
    const std::optional<RatingScale> scale = RatingScaleNamed(GetParam().text);
    // A mismatch stops the test here, so the optional is never dereferenced when it is empty.
    ASSERT_EQ(scale.has_value(), GetParam().scale.has_value());
    if (scale) {
        EXPECT_EQ(std::pair(scale->First, scale->Last), *GetParam().scale);
    }
}

// The accepted span is two to eleven points: "0-1" gives two and "0-10" gives eleven. "0-11" gives
// twelve and "3-3" gives one, so both are rejected. Backward ranges, signs, words, fractions and a
// bound too large for int32_t are rejected too.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScaleNamed,
    testing::Values(ScaleCase{"SevenPoints", "1-7", std::pair(1, 7)}, ScaleCase{"TwoPoints", "0-1", std::pair(0, 1)},
                    ScaleCase{"ElevenPoints", "0-10", std::pair(0, 10)},
                    ScaleCase{"TwelvePoints", "0-11", std::nullopt}, ScaleCase{"OnePoint", "3-3", std::nullopt},
                    ScaleCase{"Backwards", "7-1", std::nullopt}, ScaleCase{"Negative", "-3-3", std::nullopt},
                    ScaleCase{"NoDash", "17", std::nullopt}, ScaleCase{"Words", "one-seven", std::nullopt},
                    ScaleCase{"Fraction", "1-7.5", std::nullopt}, ScaleCase{"Huge", "1-99999999999", std::nullopt},
                    ScaleCase{"PlusSign", "+1-7", std::nullopt}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// --- clicks on the rating screen ------------------------------------------------

enum class Click { Point, Continue };

struct ClickStep {
    Click click;
    int32_t value = 0; // for Point
    int64_t at = 0; // counts of a clock of 10 a second
};

struct AnswerCase {
    const char* name;
    std::vector<ClickStep> clicks;
    std::optional<int32_t> selected;
    // The answer's second member is seconds from the showing to the confirming click, read from a
    // clock of 10 counts a second.
    std::optional<RatingAnswer::Given> answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class Answering : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answering, SelectsWithOneClickAndConfirmsWithTheNext)
{
    // A 1-5 scale shown at count 100 of a clock counting 10 a second.
    RatingAnswer answer(RatingQuestion{"How hard?", 1, 5, "", ""}, 100, 10);
    // Clicks are replayed in order, because the outcome depends on it: a second click on the point
    // already selected confirms it.
    for (const ClickStep& step : GetParam().clicks) {
        if (step.click == Click::Point)
            answer.PointClicked(step.value, step.at);
        else
            answer.ContinueClicked(step.at);
    }
    EXPECT_EQ(answer.Selected(), GetParam().selected);
    EXPECT_EQ(answer.Answer(), GetParam().answer);
}

// The question is shown at count 100. Confirming at 135 gives (135 - 100) / 10 = 3.5 s, at 150
// gives 5.0 and at 120 gives 2.0. A confirmation at 95, before the showing, counts as 0.0. Once an
// answer is given, later clicks change neither it nor the selection.
INSTANTIATE_TEST_SUITE_P(
    Clicks, Answering,
    testing::Values(
        AnswerCase{"NothingClicked", {}, std::nullopt, std::nullopt},
        AnswerCase{"OneClickOnlySelects", {{Click::Point, 3, 120}}, 3, std::nullopt},
        AnswerCase{
            "ContinueConfirms", {{Click::Point, 3, 120}, {Click::Continue, 0, 135}}, 3, RatingAnswer::Given{3, 3.5}},
        AnswerCase{"TheSamePointAgainConfirms",
                   {{Click::Point, 4, 120}, {Click::Point, 4, 150}},
                   4,
                   RatingAnswer::Given{4, 5.0}},
        AnswerCase{
            "AnotherPointChangesTheSelection", {{Click::Point, 4, 120}, {Click::Point, 2, 130}}, 2, std::nullopt},
        AnswerCase{"ContinueWithNothingSelectedDoesNothing", {{Click::Continue, 0, 110}}, std::nullopt, std::nullopt},
        AnswerCase{
            "PointsOffTheScaleDoNothing", {{Click::Point, 0, 110}, {Click::Point, 6, 120}}, std::nullopt, std::nullopt},
        AnswerCase{"ClicksAfterTheAnswerChangeNothing",
                   {{Click::Point, 1, 110}, {Click::Continue, 0, 120}, {Click::Point, 5, 130}, {Click::Point, 5, 140}},
                   1,
                   RatingAnswer::Given{1, 2.0}},
        AnswerCase{"AClockBeforeTheQuestionCountsZero",
                   {{Click::Point, 2, 90}, {Click::Point, 2, 95}},
                   2,
                   RatingAnswer::Given{2, 0.0}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

} // namespace
