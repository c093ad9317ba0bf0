/*
 * Tests how protocol CSV files become rows of run settings. ParseProtocolRows reads a TextSource,
 * and every good file is parsed both whole and in 2-byte pieces, so cells, quotes and multibyte
 * characters split across pieces must still read the same. Refused files must throw ProtocolError
 * carrying a 1-based line and column and a message that starts with the file name and that place.
 * ReadProtocolFile adds the file itself: its base name, the SHA-256 of its exact bytes, and a
 * DataFileError for paths that are missing, not regular files or too large.
 */
#include "data/ByteSource.h"
#include "data/Sha256.h"
#include "protocol/ProtocolFile.h"

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using ::testing::HasSubstr;
using namespace std::string_literals;

// With the default piece size the whole text comes in one piece; "p.csv" is the name every message
// here starts with.
std::vector<ProtocolRow> Parse(const std::string& text, std::size_t pieceSize = std::string::npos)
{
    TextSource source(text, pieceSize);
    return ParseProtocolRows(source, "p.csv");
}

// A row with every default, as written at `line`.
ProtocolRow Row(int32_t row, std::size_t line, std::string condition)
{
    ProtocolRow r;
    r.Row = row;
    r.Line = line;
    r.Plan.Condition = std::move(condition);
    return r;
}

template <typename Change>
ProtocolRow Row(int32_t row, std::size_t line, std::string condition, Change change)
{
    ProtocolRow r = Row(row, line, std::move(condition));
    change(r);
    return r;
}

// --- files that are read ------------------------------------------------------

struct GoodFile {
    // Used as the case's test name.
    const char* name;
    std::string text;
    // The expected rows, compared whole, Line and defaults included.
    std::vector<ProtocolRow> rows;
};

void PrintTo(const GoodFile& c, std::ostream* os)
{
    *os << c.name;
}

class GoodFiles : public testing::TestWithParam<GoodFile> {};

TEST_P(GoodFiles, GiveTheirRowsSettings)
{
    // Pieces of two bytes split the BOM, CRLF pairs, UTF-8 characters and quoted cells across
    // reads; the rows must match the one-piece parse.
    for (const std::size_t pieceSize : {std::string::npos, std::size_t{2}}) {
        SCOPED_TRACE(pieceSize);
        EXPECT_EQ(Parse(GetParam().text, pieceSize), GetParam().rows);
    }
}

// Among the accepted forms: columns in any order, Yes, true, 1 and FALSE as booleans, empty cells
// taking defaults, a BOM and CRLF, cells trimmed except instructions, and rows of only empty cells
// or blank lines skipped without a row number. Frame rates are kept in tenths, and with no
// duration given a run is 60 s long, so 60 fps gives 3600 samples and 30 fps 1800.
INSTANTIATE_TEST_SUITE_P(
    Files, GoodFiles,
    testing::Values(
        GoodFile{"OnlyConditions", "condition\nA\nb-2_x\n", {Row(1, 2, "A"), Row(2, 3, "b-2_x")}},
        GoodFile{"EveryColumnInAnyOrder",
                 "seed,instructions,duration_s,frame_rate,practice,set_y,set_x,disturb_y,disturb_x,"
                 "control_y,control_x,condition\n"
                 "42,\"Hold it, please.\",2,29.9,yes,-1.57,0.3,true,1,FALSE,Yes,mixed-1\n",
                 {Row(1, 2, "mixed-1", [](ProtocolRow& r) {
                     r.Plan.Seed = 42;
                     r.Plan.Instructions = "Hold it, please.";
                     r.DurationS = 2;
                     // 29.9 fps is kept as 299 tenths.
                     r.Plan.FrameRate = 299;
                     r.Plan.RunLength = 60; // 59.8 samples
                     r.Plan.Practice = true;
                     r.Plan.Axes.SetY = -1.57;
                     r.Plan.Axes.SetX = 0.3;
                     // "true" and "1" both read as yes, and "FALSE" as no.
                     r.Plan.Axes.DisturbY = true;
                     r.Plan.Axes.DisturbX = true;
                     r.Plan.Axes.ControlY = false;
                     r.Plan.Axes.ControlX = true;
                 })}},
        GoodFile{"EmptyCellsTakeTheDefaults",
                 "condition,control_x,set_x,frame_rate,duration_s,practice,seed,instructions\nA,,,,,,,\n",
                 {Row(1, 2, "A")}},
        GoodFile{"SpreadsheetExport",
                 "\xEF\xBB\xBF" "condition, control_x ,frame_rate, disturbance_clock\r\nA, yes ,60,\r\n,,,\r\n\r\n"
                 "B,no, 15 , time \r\n,,,\r\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.Axes.ControlX = true; r.Plan.FrameRate = 600; r.Plan.RunLength = 3600; }),
                  Row(2, 5, "B", [](ProtocolRow& r) {
                      r.Plan.FrameRate = 150; r.Plan.RunLength = 900; r.Plan.DistClock = DisturbanceClock::Time; })}},
        GoodFile{"InstructionsOverSeveralLines",
                 "condition,instructions\nA,\"Line one,\nline \"\"two\"\".\"\nB,\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.Instructions = "Line one,\nline \"two\"."; }),
                  Row(2, 4, "B")}},
        GoodFile{"InstructionsKeepTheirSpacesAndUnicode",
                 "condition,instructions\nA,  Halte den Würfel ruhig.\tDanke. \n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.Instructions = "  Halte den Würfel ruhig.\tDanke. "; })}},
        GoodFile{"LimitsOfEveryRange",
                 "condition,frame_rate,duration_s,set_x,set_y,seed,disturbance_clock\n"
                 "fast,60.0,60,1.57,-1.57,4294967295,time\nslow,15,1,-1.57,1.57,0,frame\n",
                 {Row(1, 2, "fast", [](ProtocolRow& r) {
                      // Upper ends: 60.0 fps written with a decimal, 60 s, the Set sliders' 1.57
                      // either way and the largest 32-bit seed; the two rows' rates differ, which
                      // the disturbance_clock column allows.
                      r.Plan.FrameRate = 600; r.DurationS = 60; r.Plan.RunLength = 3600;
                      r.Plan.Axes.SetX = 1.57; r.Plan.Axes.SetY = -1.57; r.Plan.Seed = 4294967295u;
                      r.Plan.DistClock = DisturbanceClock::Time; }),
                  Row(2, 3, "slow", [](ProtocolRow& r) {
                      // Lower ends: 15 fps for 1 s gives 15 samples, and seed 0 is allowed.
                      r.Plan.FrameRate = 150; r.DurationS = 1; r.Plan.RunLength = 15;
                      r.Plan.Axes.SetX = -1.57; r.Plan.Axes.SetY = 1.57; r.Plan.Seed = 0; })}},
        // round(15.3 × 5) = round(76.5): the even one.
        GoodFile{"SampleCountRoundsHalfToEven", "condition,frame_rate,duration_s\nA,15.3,5\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.FrameRate = 153; r.DurationS = 5; r.Plan.RunLength = 76; })}},
        // One frame rate leaves nothing to compare: no clock need be said.
        GoodFile{"OneFrameRateWithoutAClock", "condition,frame_rate\nA,30\nB,30.0\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.FrameRate = 300; r.Plan.RunLength = 1800; }),
                  Row(2, 3, "B", [](ProtocolRow& r) { r.Plan.FrameRate = 300; r.Plan.RunLength = 1800; })}},
        GoodFile{"ClockOfEveryRowOrTheDefault", "condition,disturbance_clock\nA,time\nB, frame\nC,\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.DistClock = DisturbanceClock::Time; }),
                  Row(2, 3, "B"), Row(3, 4, "C")}},
        GoodFile{"ResponseKeysInAnyCaseAndAnEmptyCellForNone", "condition,responses\nA, Left|RIGHT \nB,\nC,space\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.Responses = {"left", "right"}; }), Row(2, 3, "B"),
                  Row(3, 4, "C", [](ProtocolRow& r) { r.Plan.Responses = {"space"}; })}},
        GoodFile{"CubeSizesInDegreesAndTheirColumn", "condition,cube_size_deg\nA,0.1\nB,\nC,90\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.CubeSizeDeg = 0.1; r.CubeSizeColumn = 2; }),
                  Row(2, 3, "B", [](ProtocolRow& r) { r.CubeSizeColumn = 2; }),
                  Row(3, 4, "C", [](ProtocolRow& r) { r.Plan.CubeSizeDeg = 90; r.CubeSizeColumn = 2; })}},
        GoodFile{"BlocksNameTheirRows", "condition,block\nA,easy\nB,hard-2\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Block = "easy"; }),
                  Row(2, 3, "B", [](ProtocolRow& r) { r.Block = "hard-2"; })}},
        GoodFile{"RatingWithScaleAndLabels", "condition,rating,rating_scale,rating_labels\nA,How hard?,0-10, easy | hard\nB,,,\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.Rating = RatingQuestion{"How hard?", 0, 10, "easy", "hard"}; }),
                  Row(2, 3, "B")}},
        GoodFile{"RatingOnSevenPointsByDefault", "condition,rating\nA,Sure?\n",
                 {Row(1, 2, "A", [](ProtocolRow& r) { r.Plan.Rating = RatingQuestion{"Sure?", 1, 7, "", ""}; })}},
        GoodFile{"ThirtyTwoCharacterCondition", "condition\n" + std::string(32, 'c') + "\n",
                 {Row(1, 2, std::string(32, 'c'))}}),
    [](const testing::TestParamInfo<GoodFile>& info) { return std::string(info.param.name); });

// --- files that are refused ---------------------------------------------------

struct BadFile {
    const char* name;
    std::string text;
    // line and column are the 1-based place the error must report, and problem a part its message
    // must contain.
    std::size_t line;
    std::size_t column;
    std::string problem;
};

void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << c.name;
}

class BadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreRefusedAtTheirLineAndColumn)
{
    // Any other exception type fails the test as well, since only ProtocolError is caught.
    try {
        Parse(GetParam().text);
        FAIL() << "accepted";
    } catch (const ProtocolError& error) {
        EXPECT_EQ(error.Line(), GetParam().line);
        EXPECT_EQ(error.Column(), GetParam().column);
        const std::string place =
            "p.csv: line " + std::to_string(GetParam().line) + ", column " + std::to_string(GetParam().column);
        EXPECT_THAT(error.Message(), ::testing::StartsWith(place));
        EXPECT_THAT(error.Message(), HasSubstr(GetParam().problem));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFiles,
    testing::Values(
        BadFile{"Empty", "", 1, 1, "the file is empty"},
        BadFile{"HeaderOnly", "condition,control_x\n", 2, 1, "no rows after its header"},
        BadFile{"UnknownColumn", "condition,colour\nA,red\n", 1, 2, "unknown column 'colour'; the columns are condition, control_x"},
        BadFile{"ColumnNamedTwice", "condition,set_x,set_x\nA,0,0\n", 1, 3, "the column 'set_x' is named twice"},
        BadFile{"ColumnNameInOtherCase", "Condition\nA\n", 1, 1, "unknown column 'Condition'"},
        BadFile{"NoConditionColumn", "control_x\nyes\n", 1, 1, "no 'condition' column"},
        BadFile{"ConditionEmpty", "condition,control_x\n,yes\n", 2, 1, "(condition): the condition is empty"},
        BadFile{"ConditionTooLong", "condition\n" + std::string(33, 'c') + "\n", 2, 1, "is not a condition label"},
        BadFile{"ConditionWithASpace", "condition\nx y\n", 2, 1, "'x y' is not a condition label"},
        BadFile{"ConditionNotAscii", "condition\nWürfel\n", 2, 1, "'Würfel' is not a condition label"},
        BadFile{"NeitherYesNorNo", "condition,control_x\nA,maybe\n", 2, 2, "(control_x): 'maybe' is not yes or no"},
        BadFile{"PracticeNotYesOrNo", "condition,practice\nA,2\n", 2, 2, "(practice): '2' is not yes or no"},
        BadFile{"SetAngleBeyondTheSlider", "condition,set_y\nA,1.58\n", 2, 2, "(set_y): '1.58' is outside the Set sliders' range"},
        BadFile{"SetAngleNotANumber", "condition,set_x\nA,0.5rad\n", 2, 2, "(set_x): '0.5rad' is not a number"},
        BadFile{"SetAngleTooLargeForADouble", "condition,set_x\nA,1e999\n", 2, 2, "'1e999' is not a number"},
        BadFile{"FrameRateBetweenSteps", "condition,frame_rate\nA,29.97\n", 2, 2, "'29.97' is not a frame rate from 15.0 to 60.0 in steps of 0.1"},
        BadFile{"FrameRateTooSlow", "condition,frame_rate\nA,14.9\n", 2, 2, "is not a frame rate"},
        BadFile{"FrameRateTooFast", "condition,frame_rate\nA,60.1\n", 2, 2, "is not a frame rate"},
        BadFile{"DurationTooShort", "condition,duration_s\nA,0.5\n", 2, 2, "(duration_s): '0.5' is not a duration from 1 to 60 s"},
        BadFile{"DurationTooLong", "condition,duration_s\nA,61\n", 2, 2, "is not a duration"},
        BadFile{"CubeSizeTooSmall", "condition,cube_size_deg\nA,0.09\n", 2, 2, "(cube_size_deg): '0.09' is not a size from 0.1 to 90 degrees"},
        BadFile{"CubeSizeTooLarge", "condition,cube_size_deg\nA,90.5\n", 2, 2, "is not a size from 0.1 to 90 degrees"},
        BadFile{"CubeSizeInPixels", "condition,cube_size_deg\nA,200px\n", 2, 2, "'200px' is not a number"},
        BadFile{"SeedNegative", "condition,seed\nA,-1\n", 2, 2, "(seed): '-1' is not a seed"},
        BadFile{"SeedBeyond32Bits", "condition,seed\nA,4294967296\n", 2, 2, "'4294967296' is not a seed"},
        BadFile{"SeedFractional", "condition,seed\nA,1.5\n", 2, 2, "'1.5' is not a seed"},
        BadFile{"InstructionsWithATerminalSequence", "condition,instructions\nA,\x1b[2J\n", 2, 2, "the instructions hold a control character"},
        BadFile{"InstructionsWithANul", "condition,instructions\nA,a\0b\n"s, 2, 2, "control character"},
        BadFile{"InstructionsNotUtf8", "condition,instructions\nA,W\xfc" "rfel\n", 2, 2, "the instructions are not UTF-8 text"},
        BadFile{"InstructionsTooLong", "condition,instructions\nA," + std::string(2001, 'i') + "\n", 2, 2, "longer than 2000 characters"},
        BadFile{"ResponseKeyUnknown", "condition,duration_s,responses\nA,5,left\nB,5,left|enter\n", 3, 3,
                "(responses): 'enter' is not a key: use letters a-z, digits 0-9, left, right, up, down or space"},
        BadFile{"ResponseKeyEmpty", "condition,responses\nA,a||b\n", 2, 2, "(responses): a key name is empty"},
        BadFile{"ResponseKeyTwice", "condition,responses\nA,x|X\n", 2, 2, "(responses): the key 'X' is named twice"},
        BadFile{"ResponseKeyWithAnEscape", "condition,responses\nA,\x1b[2J\n", 2, 2, "(responses): '\\x1b[2J' is not a key"},
        BadFile{"BlockEmptyInOneRow", "condition,block\nA,one\nB, \n", 3, 2, "(block): the block is empty"},
        BadFile{"BlockNotALabel", "condition,block\nA,first block\n", 2, 2, "'first block' is not a block label"},
        BadFile{"RatingScaleOfTwelvePoints", "condition,rating,rating_scale\nA,Q?,1-12\n", 2, 3, "(rating_scale): '1-12' is not a rating scale"},
        BadFile{"RatingScaleOfOnePoint", "condition,rating,rating_scale\nA,Q?,4-4\n", 2, 3, "is not a rating scale"},
        BadFile{"RatingLabelsNotTwo", "condition,rating,rating_labels\nA,Q?,low\n", 2, 3, "(rating_labels): the rating labels are not two labels"},
        BadFile{"RatingQuestionTooLong", "condition,rating\nA," + std::string(501, 'q') + "\n", 2, 2, "(rating): the rating question is longer than 500 characters"},
        BadFile{"TooFewCells", "condition,control_x,set_x\nA,yes\n", 2, 3, "the row has 2 cells where the header has 3"},
        BadFile{"TooManyCells", "condition,control_x\nA,yes,0\n", 2, 3, "the row has 3 cells where the header has 2"},
        BadFile{"QuoteNeverClosed", "condition,instructions\nA,ok\nB,\"open\nand on\n", 3, 2, "a quote is never closed"},
        BadFile{"QuoteInsideAPlainCell", "condition,instructions\nA,say \"hi\"\n", 2, 2, "quote inside a field"},
        BadFile{"UnknownClock", "condition,disturbance_clock\nA,seconds\n", 2, 2,
                "(disturbance_clock): 'seconds' is not a disturbance clock: frame or time"},
        BadFile{"ClockInOtherCase", "condition,disturbance_clock\nA,Time\n", 2, 2, "'Time' is not a disturbance clock"},
        BadFile{"FrameRatesDifferWithoutAClock", "condition,frame_rate\nA,60\nB,60\nC,30\n", 4, 2,
                "(frame_rate): the rows have different frame rates (30.0 fps here, 60.0 fps on line 2) and no "
                "disturbance_clock column"},
        BadFile{"DefaultFrameRateBesideAnother", "condition,frame_rate\nA,29.9\nB,\n", 3, 2,
                "different frame rates (45.0 fps here, 29.9 fps on line 2)"},
        BadFile{"FrameRatesDifferAfterAMultiLineCell", "condition,instructions,frame_rate\nA,,30\nB,\"one\ntwo\",45\n",
                4, 3, "(frame_rate): the rows have different frame rates"},
        BadFile{"LaterRowAfterAMultiLineCell", "condition,instructions,set_x\nA,\"one\ntwo\",0\nB,,9\n", 4, 3, "(set_x): '9'"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(ProtocolFileMessage, QuotesTheCellAsMessagesQuoteText)
{
    try {
        // The file name's newline is shown as \n and the cell's escape sequence as \x1b[31m, and
        // the long cell is cut after 32 of its y's and ended with an ellipsis.
        const std::string text = "condition,control_x\nA,\x1b[31m" + std::string(60, 'y') + "\n";
        TextSource source(text);
        ParseProtocolRows(source, "study\nfile.csv");
        FAIL() << "accepted";
    } catch (const ProtocolError& error) {
        EXPECT_EQ(error.Message(), "study\\nfile.csv: line 2, column 2 (control_x): '\\x1b[31m"
                                       + std::string(32, 'y') + "…' is not yes or no (nor true/false, 1/0)");
    }
}

TEST(ProtocolFileMessage, DifferentFrameRatesWithoutAClockAreToldBothDefinitions)
{
    try {
        // Checks wording, not place: both clock definitions appear, and the message holds no full
        // stop inside and ends on one.
        Parse("condition,frame_rate\nA,60\nB,30\n");
        FAIL() << "accepted";
    } catch (const ProtocolError& error) {
        // One sentence: the two definitions and what each keeps equal.
        EXPECT_THAT(error.Message(), HasSubstr("frame keeps the disturbance's numbers equal at every frame rate"));
        EXPECT_THAT(error.Message(), HasSubstr("time keeps its statistics in seconds equal"));
        EXPECT_EQ(error.Message().find(". "), std::string::npos) << error.Message();
        EXPECT_EQ(error.Message().back(), '.');
    }
}

TEST(ProtocolFileRows, AThousandAreReadAndOneMoreIsRefused)
{
    std::string text = "condition\n";
    for (int i = 0; i < 1000; ++i)
        text += "c" + std::to_string(i) + "\n";
    EXPECT_EQ(Parse(text).size(), 1000u);
    EXPECT_EQ(Parse(text).back().Row, 1000);
    try {
        Parse(text + "extra\n");
        FAIL() << "accepted";
    } catch (const ProtocolError& error) {
        EXPECT_EQ(error.Line(), 1002u);
        EXPECT_THAT(error.Message(), HasSubstr("more than 1000 rows"));
    }
}

// --- the file itself ------------------------------------------------------------

class ProtocolFileOnDisk : public testing::Test {
protected:
    TemporaryFolder folder;

    std::string write(const std::string& name, const std::string& text)
    {
        // Written in binary so CRLF reaches the disk unchanged and the digest covers exactly these
        // bytes; returns the full path.
        std::ofstream(folder.file(name), std::ios::binary) << text;
        return folder.file(name);
    }
};

TEST_F(ProtocolFileOnDisk, IsNamedByItsBaseNameAndTheDigestOfItsBytes)
{
    const std::string text = "condition,practice\r\ntrain,yes\r\ntest,no\r\n";
    const Protocol protocol = ReadProtocolFile(write("study.csv", text));
    // The name keeps no folder, only study.csv, and the digest is of the bytes written, CRLFs
    // included.
    EXPECT_EQ(protocol.FileName, "study.csv");
    EXPECT_EQ(protocol.Sha256, Sha256Hex(text));
    EXPECT_EQ(protocol.Rows.size(), 2u);
}

TEST_F(ProtocolFileOnDisk, ABadOneIsRefusedUnderItsPath)
{
    const std::string path = write("bad.csv", "condition\nA B\n");
    try {
        ReadProtocolFile(path);
        FAIL() << "accepted";
    } catch (const ProtocolError& error) {
        // The path's base name heads the message, followed by the same place and column name the
        // parser gives.
        EXPECT_THAT(error.Message(), HasSubstr("bad.csv: line 2, column 1 (condition)"));
    }
}

struct UnreadableCase {
    const char* name;
    std::string problem;
};

void PrintTo(const UnreadableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableProtocol : public ProtocolFileOnDisk, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableProtocol, IsRefusedWithoutReadingOn)
{
    // Each case makes a different thing at the path, or nothing for Missing; all must fail with
    // DataFileError rather than ProtocolError.
    const std::string path = folder.file("p.csv");
    const std::string kind = GetParam().name;
    if (kind == "NamedPipe") {
        // A named pipe with no writer attached.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "Folder") {
        std::filesystem::create_directory(path);
    } else if (kind == "FarTooLarge") {
        // An empty file stretched to one byte over the limit, so only its size is at fault.
        std::ofstream(path).close();
        std::filesystem::resize_file(path, MaxProtocolFileBytes + 1); // sparse: nothing is written
    }
    try {
        ReadProtocolFile(path);
        FAIL() << "accepted";
    } catch (const DataFileError& error) {
        EXPECT_THAT(error.Message(), HasSubstr(GetParam().problem));
    }
}

// Test names are the case names.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableProtocol,
                         testing::Values(UnreadableCase{"Missing", "Cannot open"},
                                         UnreadableCase{"NamedPipe", "is not a regular file"},
                                         UnreadableCase{"Folder", "is not a regular file"},
                                         UnreadableCase{"FarTooLarge", "larger than 16 MB"}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

} // namespace
