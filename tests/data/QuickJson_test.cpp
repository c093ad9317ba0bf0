// The quick JSON reader gives what nlohmann's parser gives, value for value
// and kind for kind, or leaves the text to it.
#include "data/QuickJson.h"
#include "support/SameJsonKinds.h"
#include "support/SameJsonWithNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Json = nlohmann::json;

// One JSON text, and whether ParseJsonQuickly must decline it by returning nullopt and leave it to
// nlohmann's parser.
struct Text {
    const char* name;
    std::string json;
    bool leftToNlohmann;
};

void PrintTo(const Text& t, std::ostream* os)
{
    *os << t.name;
}

// The limits given to the quick reader. The boundary cases are built from them, so changing a
// limit moves the cases with it.
constexpr int Depth = 8;
constexpr std::size_t Values = 100;

class QuickJson : public ::testing::TestWithParam<Text> {};

TEST_P(QuickJson, GivesNlohmannsValueOrLeavesTheTextToIt)
{
    // The quick reader either declines or must agree with nlohmann::json::parse; declining is
    // always allowed, but a wrong value never is.
    const std::optional<Json> quick = ParseJsonQuickly(GetParam().json, Depth, Values);
    // Whether the text is declined is part of the expectation, so a reader that declined
    // everything would still fail.
    EXPECT_EQ(!quick, GetParam().leftToNlohmann);
    if (quick) {
        // Json::parse is run on the text again for the comparison, so every accepted case must
        // also be valid for nlohmann.
        EXPECT_TRUE(SameJsonKinds(*quick, Json::parse(GetParam().json)))
            << quick->dump() << " against " << Json::parse(GetParam().json).dump();
    }
}

std::string Nested(int levels)
{
    // Nested(2) is "[[]]": each level is one array, so Nested(Depth) is exactly Depth arrays deep.
    return std::string(levels, '[') + std::string(levels, ']');
}

// A list of `count` zeros: count + 1 values.
std::string Zeros(std::size_t count)
{
    // The first zero is written before the loop, so Zeros(0) and Zeros(1) both give "[0]".
    // Zeros(3) is "[0,0,0]": three zeros and the list, four values.
    std::string list = "[0";
    for (std::size_t i = 1; i < count; ++i)
        list += ",0";
    return list + "]";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuickJson,
    ::testing::Values(
        Text{"SidecarLike",
             R"({"format": "necker-run", "samples": 3, "run": null, "frame_rate": 60.0,
                 "control_x": true, "stopped_early": false, "participant": "P\u00e9" ,
                 "timing": {"frames": 3, "duration_s": 0.05}, "frame_times_s": [0, 0.016667, 0.033334]})",
             true},
        Text{"WindowsSidecar",
             "{\n  \"format\": \"necker-run\",\n  \"samples\": 3,\n  \"participant\": \"Zoë \\\"Z\\\"\",\n"
             "  \"set_x\": -0.25,\n  \"generator\": {\"seed\": 4294967295, \"dist_x\": [1e-300, -2.5e10, 0.1]},\n"
             "  \"frame_times_s\": [0.0, 0.016667, 0.033334]\n}\n",
             false},
        Text{"NumbersOfEveryKind", R"([0, 7, -7, 2700.0, 1e2, -0.0, 18446744073709551615, -9223372036854775808, 4.9e-324, 0.1])", false},
        Text{"ARepeatedKeyKeepsItsLastValue", R"({"run": 1, "run": "two", "a": {"b": 1, "b": [2]}})", false},
        Text{"EscapesBesidesUnicode", R"({"s": "a\nb\t\"c\"\\/d"})", false},
        Text{"AsDeepAsNlohmannTakes", Nested(Depth), false},
        Text{"NegativeZeroInteger", R"({"samples": -0})", true},
        Text{"UnicodeEscape", R"({"s": "\u0041"})", true},
        Text{"LoneSurrogate", R"({"s": "\udc00"})", true},
        Text{"IntegerBeyond64Bits", "[18446744073709551616]", true},
        Text{"NumberBeyondADouble", "[1e400]", true},
        Text{"TooDeep", Nested(Depth + 1), true},
        Text{"AsManyValuesAsTheLimit", Zeros(Values - 1), false},
        Text{"MoreValuesThanTheLimit", Zeros(Values), true},
        Text{"NotJson", R"({"format": )", true},
        Text{"TrailingComma", "[1, 2,]", true},
        Text{"ControlByteInAString", "{\"s\": \"a\x01b\"}", true},
        Text{"LineBreakInAString", "{\"s\": \"a\nb\"}", true},
        Text{"InvalidUtf8", "{\"s\": \"\xff\"}", true},
        Text{"TextAfterTheValue", "{} x", true},
        Text{"Empty", "", true}),
    [](const ::testing::TestParamInfo<Text>& info) { return std::string(info.param.name); });

// A list of numbers under one top-level key is kept apart from the tree.
struct NumbersText {
    const char* name;
    // Parsed with "t" as the key whose list of numbers may be kept apart.
    std::string json;
    bool keptApart; // the list is in Numbers, not in the tree
    bool leftToNlohmann; // nothing at all is made
};

void PrintTo(const NumbersText& t, std::ostream* os)
{
    *os << t.name;
}

class QuickJsonNumbers : public ::testing::TestWithParam<NumbersText> {};

TEST_P(QuickJsonNumbers, KeepsTheListApartAndTheRestAsNlohmannMakesIt)
{
    // The overload with a key returns a JsonWithNumbers. Its Numbers is filled when the top-level
    // value under "t" is a list of numbers only; otherwise the key stays in the Json tree.
    const std::optional<JsonWithNumbers> quick = ParseJsonQuickly(GetParam().json, Depth, Values, "t");
    // ASSERT rather than EXPECT, so a nullopt is never dereferenced below.
    ASSERT_EQ(!quick, GetParam().leftToNlohmann);
    if (!quick)
        return;
    EXPECT_EQ(quick->Numbers.has_value(), GetParam().keptApart);
    // SameJsonWithNumbers compares the split result, tree and list together, against nlohmann's
    // single tree for the same key.
    EXPECT_TRUE(SameJsonWithNumbers(*quick, Json::parse(GetParam().json), "t")) << quick->Json.dump();
}

// For repeated keys, the last value under "t" decides: a final null keeps nothing apart, and a
// final list is kept apart. The list counts toward the value limit together with the enclosing
// object. Zeros(98) gives 99 values plus the object, 100, which is accepted; Zeros(99) gives 101,
// and then the whole text is declined. A -0 or 1e400 inside the list declines the whole text, not
// just the list.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuickJsonNumbers,
    ::testing::Values(NumbersText{"NumbersOfEveryKind",
                                  R"({"a": 1, "t": [0, 0.016667, -7, 2700.0, 18446744073709551615, 4.9e-324]})", true,
                                  false},
                      NumbersText{"EmptyList", R"({"t": []})", true, false},
                      NumbersText{"NotOnlyNumbers", R"({"t": [0, "x", 2]})", false, false},
                      NumbersText{"NestedLists", R"({"t": [[1], [2]]})", false, false},
                      NumbersText{"NotAList", R"({"t": 5})", false, false},
                      NumbersText{"TheLastOfARepeatedKeyWinsOverAList", R"({"t": [1, 2], "t": null})", false, false},
                      NumbersText{"ARepeatedKeysLastListWins", R"({"t": null, "t": [1, 2], "t": [3]})", true, false},
                      NumbersText{"OnlyAtTheTopLevel", R"({"a": {"t": [1, 2]}})", false, false},
                      NumbersText{"NotAnObject", R"([1, 2])", false, false},
                      NumbersText{"AsManyValuesAsTheLimit", "{\"t\": " + Zeros(Values - 2) + "}", true, false},
                      NumbersText{"MoreValuesThanTheLimit", "{\"t\": " + Zeros(Values - 1) + "}", false, true},
                      NumbersText{"NegativeZeroInTheList", R"({"t": [-0]})", false, true},
                      NumbersText{"NumberBeyondADouble", R"({"t": [1e400]})", false, true}),
    [](const ::testing::TestParamInfo<NumbersText>& info) { return std::string(info.param.name); });

} // namespace
