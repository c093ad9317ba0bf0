/*
 * Checks FindTextFault, which sorts a string into TextFault::None, ControlCharacter or NotUtf8
 * given the control characters it may contain, and CharacterCount, which counts characters rather
 * than bytes. Each FaultCase row runs once as its own test, named after the case.
 */
#include "data/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row: the text to check, the control characters accepted in it, and the fault FindTextFault
// must report. The name also becomes the test's name.
struct FaultCase {
    const char* name;
    std::string text;
    std::string allowed;
    TextFault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShowableText : public testing::TestWithParam<FaultCase> {};

TEST_P(ShowableText, IsUtf8WithoutControlsButTheAllowedOnes)
{
    EXPECT_EQ(FindTextFault(GetParam().text, GetParam().allowed), GetParam().fault);
}

using namespace std::string_literals;

// The Nul row needs the s suffix so that its std::string keeps the byte after the NUL. Built from
// a plain char pointer, it would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowableText,
    testing::Values(FaultCase{"Ascii", "Hold the cube still.", "", TextFault::None},
                    FaultCase{"Accents", "Halten Sie den Würfel ruhig.", "", TextFault::None},
                    FaultCase{"FourByteCharacter", "\xF0\x9F\x99\x82", "", TextFault::None},
                    FaultCase{"AllowedLineBreak", "one\ntwo", "\n", TextFault::None},
                    FaultCase{"LineBreakNotAllowed", "one\ntwo", "", TextFault::ControlCharacter},
                    FaultCase{"Nul", "a\0b"s, "\n", TextFault::ControlCharacter},
                    FaultCase{"Escape", "\x1b[2J", "\n", TextFault::ControlCharacter},
                    FaultCase{"Delete", "a\x7f", "", TextFault::ControlCharacter},
                    FaultCase{"C1Control", "a\xC2\x9B" "2J", "", TextFault::ControlCharacter},
                    FaultCase{"Latin1Byte", "W\xFCrfel", "", TextFault::NotUtf8},
                    FaultCase{"CutSequence", "a\xE2\x82", "", TextFault::NotUtf8},
                    FaultCase{"Surrogate", "\xED\xA0\x80", "", TextFault::NotUtf8}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(CharacterCount, CountsCharactersNotBytes)
{
    // Eight characters in twelve bytes: the accented letter takes two bytes and the last character
    // four.
    EXPECT_EQ(CharacterCount("Würfel \xF0\x9F\x99\x82"), 8u);
}

} // namespace
