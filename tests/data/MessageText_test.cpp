/*
 * Tests the helpers that prepare text for error messages. QuotedForMessage wraps text in single
 * quotes, keeps at most 40 characters and marks a cut with "…". A multi-byte UTF-8 character
 * counts as one character, and an escape counts by its written length; neither is split at the
 * cut. Control bytes, DEL, invalid UTF-8 and backslash are escaped, while valid UTF-8 stays as it
 * is. EscapedForMessage escapes the same way but never quotes or cuts. QuotedPathForMessage quotes
 * a path, dropping leading folders behind "…/" when it is long and cutting only an overlong file
 * name.
 */
#include "data/MessageText.h"
#include "support/MadeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The input is a MadeText, so a case can describe a megabyte of text without spelling it out in
// the table.
struct QuoteCase {
    const char* name;
    MadeText text;
    std::string quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuotedText : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedText, IsShortSafeAndReadable)
{
    // Make() builds the actual text from the case's description before quoting.
    EXPECT_EQ(QuotedForMessage(GetParam().text.Make()), GetParam().quoted);
}

// Lengths at and just below the 40-character cut, used to place a character or escape exactly at
// the edge.
const std::string Forty(40, 'a');
const std::string ThirtyNine(39, 'a');
const std::string ThirtyEight(38, 'a');

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedText,
    testing::Values(
        QuoteCase{"Plain", "abc", "'abc'"},
        QuoteCase{"Empty", "", "''"},
        QuoteCase{"FortyCharactersStayWhole", Forty, "'" + Forty + "'"},
        QuoteCase{"LongerIsCutAtForty", Forty + "bbbbbbbbbb", "'" + Forty + "…'"},
        QuoteCase{"AMegabyteIsCutAtForty", {"", 1 << 20, "", 'a'}, "'" + Forty + "…'"},
        QuoteCase{"Nul", "4.0\0x"s, "'4.0\\0x'"},
        QuoteCase{"Escape", "\x1b[31mred", "'\\x1b[31mred'"},
        QuoteCase{"LineBreaks", "a\nb\rc\td", "'a\\nb\\rc\\td'"},
        QuoteCase{"Delete", "a\x7f", "'a\\x7f'"},
        QuoteCase{"BackslashIsDoubled", "a\\0", "'a\\\\0'"},
        QuoteCase{"ValidUtf8StaysAsItIs", "Grüße €𝄞", "'Grüße €𝄞'"},
        QuoteCase{"InvalidByte", "a\xff" "b", "'a\\xffb'"},
        QuoteCase{"LoneContinuationByte", "\x80", "'\\x80'"},
        QuoteCase{"TruncatedSequenceAtTheEnd", "a\xe2\x82", "'a\\xe2\\x82'"},
        QuoteCase{"OverlongSlash", "\xc0\xaf", "'\\xc0\\xaf'"},
        QuoteCase{"Surrogate", "\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
        QuoteCase{"BeyondUnicode", "\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"},
        QuoteCase{"C1Control", "a\xc2\x9b" "2J", "'a\\u009b2J'"},
        // A multi-byte character counts as one and is never split.
        QuoteCase{"MultiByteAsTheFortiethCharacter", ThirtyNine + "é", "'" + ThirtyNine + "é'"},
        QuoteCase{"MultiByteJustBeforeTheCut", ThirtyNine + "éb", "'" + ThirtyNine + "é…'"},
        QuoteCase{"FourByteCharacterAtTheCut", Forty + "𝄞", "'" + Forty + "…'"},
        // An escape counts with its length and is not cut in two.
        QuoteCase{"EscapeThatWouldCrossTheCut", ThirtyEight + "\x1b", "'" + ThirtyEight + "…'"},
        QuoteCase{"NulBytesFillTheCut", std::string(100, '\0'),
                  "'\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0…'"}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

// Expected output of EscapedForMessage for one input: the escaped text with no quotes and nothing
// cut.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EscapedText : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedText, IsWholeUnquotedAndSafe)
{
    // Unlike QuotedForMessage, the whole text is kept, as LongIsNeverCut shows with 300
    // characters, so this helper suits values that must stay complete.
    EXPECT_EQ(EscapedForMessage(GetParam().text), GetParam().escaped);
}

// LineBreakCannotForgeALine shows that an embedded line feed becomes the two characters backslash
// and n. Text after it can then never appear as a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedText,
    testing::Values(
        EscapeCase{"Plain", "/data/p01.nck", "/data/p01.nck"},
        EscapeCase{"LongIsNeverCut", std::string(300, 'a'), std::string(300, 'a')},
        EscapeCase{"LineBreakCannotForgeALine", "a\nnecker-data: b", "a\\nnecker-data: b"},
        EscapeCase{"TerminalSequence", "\x1b]0;owned\x07.nck", "\\x1b]0;owned\\x07.nck"},
        EscapeCase{"Nul", "a\0b"s, "a\\0b"},
        EscapeCase{"InvalidUtf8", "p\xff.nck", "p\\xff.nck"},
        EscapeCase{"ValidUtf8StaysAsItIs", "Grüße.nck", "Grüße.nck"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// A path and the quoted form QuotedPathForMessage must give for it.
struct PathCase {
    const char* name;
    std::string path;
    std::string quoted;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuotedPath : public testing::TestWithParam<PathCase> {};

TEST_P(QuotedPath, NamesTheFileAndCutsTheFolder)
{
    // The file name is kept in preference to its folders. Folders are cut from the start, behind
    // "…/".
    EXPECT_EQ(QuotedPathForMessage(GetParam().path), GetParam().quoted);
}

// Longer than 40 characters, yet it appears whole after "…/". The 40-character cut of
// QuotedForMessage therefore does not apply to the name.
const std::string Journal = ".sub-P07_ses-2_journal-q7m2v5c8k3j9x0a1.nckj"; // 44 characters

// In AHugeNameIsCutAt120, a 200-character name shows as its first 119 characters and "…". In
// EscapesInTheNameStay, the escaped line feeds count toward the length, yet the short path stays
// whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedPath,
    testing::Values(
        PathCase{"ShortStaysWhole", "/data/p01.nck", "'/data/p01.nck'"},
        PathCase{"NoFolder", "p01.nck", "'p01.nck'"},
        PathCase{"LongFolderIsCutFromItsStart", "/home/experimenter/.local/share/necker/runs/p01.nck",
                 "'…/.local/share/necker/runs/p01.nck'"},
        PathCase{"ANameLongerThanFortyStaysWhole", "/home/lab/runs/" + Journal, "'…/" + Journal + "'"},
        PathCase{"AHugeNameIsCutAt120", "/r/" + std::string(200, 'n'), "'…/" + std::string(119, 'n') + "…'"},
        PathCase{"EscapesInTheNameStay", "/home/lab/runs/a\nb/x\ny.nck", "'/home/lab/runs/a\\nb/x\\ny.nck'"}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

} // namespace
