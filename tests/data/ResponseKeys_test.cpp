/*
 * Tests ParseResponseKeys, which turns a bar-separated text into lower-case key names or into a
 * fault plus the item it concerns. Also tests ResponseKeysText, which joins names back with bars,
 * and IsResponseKeyName. Each parameterised case states the expected keys, fault and item
 * together.
 */
#include "core/ResponseKeys.h"

#include "support/CaseNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyListCase {
    std::string name;
    std::string text;
    std::vector<std::string> keys;
    ResponseKeyFault fault = ResponseKeyFault::None;
    // The offending item as written, before lower-casing: NamedTwice gives the second spelling
    // "A", and EmptyName gives an empty string.
    std::string item;
};

void PrintTo(const KeyListCase& c, std::ostream* out)
{
    *out << c.name;
}

class AKeyList : public ::testing::TestWithParam<KeyListCase> {};

TEST_P(AKeyList, GivesItsKeysOrWhatIsWrong)
{
    const KeyListCase& c = GetParam();
    const ResponseKeyList list = ParseResponseKeys(c.text);
    // All three are compared at once, and every faulty case expects no keys, so one bad item drops
    // the whole list, as "left|F1" shows.
    EXPECT_EQ(list.Keys, c.keys);
    EXPECT_EQ(list.Fault, c.fault);
    EXPECT_EQ(list.Item, c.item);
}

using F = ResponseKeyFault;

// Surrounding spaces and tabs are trimmed and case is folded. An empty or blank text gives no keys
// and no fault. A comma is no separator, so "left,right" is one unknown name. WordsName turns each
// case's words into a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AKeyList,
    ::testing::Values(KeyListCase{"two arrows", "left|right", {"left", "right"}, F::None, ""},
                      KeyListCase{"one", "space", {"space"}, F::None, ""},
                      KeyListCase{"letters and digits", "a|z|0|9", {"a", "z", "0", "9"}, F::None, ""},
                      KeyListCase{"any case and spaces around", " Left |  A\t|UP ", {"left", "a", "up"}, F::None, ""},
                      KeyListCase{"empty", "", {}, F::None, ""}, KeyListCase{"blank", "   ", {}, F::None, ""},
                      KeyListCase{"every arrow", "up|down|left|right", {"up", "down", "left", "right"}, F::None, ""},
                      KeyListCase{"a function key", "left|F1", {}, F::UnknownName, "F1"},
                      KeyListCase{"a word", "enter", {}, F::UnknownName, "enter"},
                      KeyListCase{"two digits", "10", {}, F::UnknownName, "10"},
                      KeyListCase{"punctuation", ",", {}, F::UnknownName, ","},
                      KeyListCase{"a letter beyond ASCII", "\xc3\xa9", {}, F::UnknownName, "\xc3\xa9"},
                      KeyListCase{"a comma list", "left,right", {}, F::UnknownName, "left,right"},
                      KeyListCase{"empty between bars", "left||right", {}, F::EmptyName, ""},
                      KeyListCase{"a bar at the end", "left|", {}, F::EmptyName, ""},
                      KeyListCase{"a bar alone", "|", {}, F::EmptyName, ""},
                      KeyListCase{"named twice in two cases", "a|A", {}, F::NamedTwice, "A"}),
    [](const ::testing::TestParamInfo<KeyListCase>& info) { return WordsName(info.param.name); });

TEST(ResponseKeys, AListReadsBackAsWritten)
{
    const std::vector<std::string> keys = {"left", "space", "7"};
    EXPECT_EQ(ResponseKeysText(keys), "left|space|7");
    // Writing and then parsing gives the same list back, so '|' serves as the separator on both
    // sides.
    EXPECT_EQ(ParseResponseKeys(ResponseKeysText(keys)).Keys, keys);
}

TEST(ResponseKeys, NamesAreTheLowerCaseOnes)
{
    EXPECT_TRUE(IsResponseKeyName("left"));
    EXPECT_TRUE(IsResponseKeyName("q"));
    EXPECT_FALSE(IsResponseKeyName("Left"));
    EXPECT_FALSE(IsResponseKeyName("Q"));
    EXPECT_FALSE(IsResponseKeyName(""));
    // An embedded NUL after a valid letter still fails, so the whole string is judged, not just
    // its C-string prefix.
    EXPECT_FALSE(IsResponseKeyName(std::string("a\0", 2)));
}

} // namespace
