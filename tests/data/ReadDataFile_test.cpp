/*
 * Tests the data file reader from the whole file down to single numbers. ParseDataFile reads a
 * count line and then that many lines of six comma-separated numbers into TSample values. Each
 * table case is fed from a TextSource whole and in small pieces, so fields split across pieces
 * must read the same. FieldReader's splitting of fields, ParseReal and ParseInteger's syntax, and
 * the piece-by-piece RealField and IntegerField are each checked on their own. Number reading is
 * held to the nearest double, checked bit for bit against strtod and against exact-halfway and
 * overflow edges.
 */
#include "data/ByteSource.h"
#include "data/FormatNumber.h"
#include "data/DataFileError.h"
#include "data/FieldReader.h"
#include "data/ParseNumber.h"
#include "data/ReadDataFile.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Row = std::array<double, SeriesCount>;

// Turns samples into six-element rows in AngleX, AngleY, DistX, DistY, MouseX, MouseY order,
// matching the six columns of a data line. CountRightAligned bears this out, since "1,2,3,4,5,6"
// reads as Ones.
std::vector<Row> Rows(const std::vector<TSample>& samples)
{
    std::vector<Row> rows;
    for (const TSample& s : samples)
        rows.push_back({s.AngleX, s.AngleY, s.DistX, s.DistY, s.MouseX, s.MouseY});
    return rows;
}

// `count` lines "i,i,i,i,i,i" after a count line that says `claimed`.
std::string Lines(int claimed, int count)
{
    // Lines(2, 2) gives "2\r\n0,0,0,0,0,0\r\n1,1,1,1,1,1\r\n". A claimed count larger than count
    // makes a truncated file.
    std::string text = std::to_string(claimed) + "\r\n";
    for (int i = 0; i < count; ++i) {
        const std::string v = std::to_string(i);
        text += v + "," + v + "," + v + "," + v + "," + v + "," + v + "\r\n";
    }
    return text;
}

struct ReaderCase {
    const char* name;
    std::string text;
    std::vector<Row> rows; // expected when `error` is empty
    // Empty means the file must be accepted and give rows; otherwise this exact message is
    // expected.
    std::string error;
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderTable : public testing::TestWithParam<ReaderCase> {};

// Whole, and in pieces as a file is read, which may split any field.
TEST_P(ReaderTable, GivesTheSamplesOrTheError)
{
    const ReaderCase& c = GetParam();
    // Pieces of 1 split every field at every byte, and pieces of 7 split fields at varying
    // offsets, including inside "\r\n".
    for (const std::size_t pieceSize : {std::string::npos, std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE(pieceSize);
        TextSource source(c.text, pieceSize);
        // The accepted path compares whole rows, so a wrong value in any column fails the case.
        if (c.error.empty()) {
            EXPECT_EQ(Rows(ParseDataFile(source)), c.rows);
            continue;
        }
        // The refused path requires a DataFileError with the exact text; any other exception fails
        // the test.
        try {
            ParseDataFile(source);
            ADD_FAILURE() << "accepted a file that should be refused";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
    }
}

// The row read from "1,2,3,4,5,6", reused by several cases.
const Row Ones{1, 2, 3, 4, 5, 6};

// The count line may carry leading spaces and must lie in 1 to 3600. A space after a comma is
// skipped, but one before a comma stays in the field and is refused. An empty field reads as 0.
// Lines after the counted samples are ignored. Truncation reports complete samples with a singular
// form for 1. CountAboveBuffer supplies all 3601 lines, so its refusal comes from the bound and
// not from truncation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderTable,
    testing::Values(
        ReaderCase{"CountRightAligned", "         2\r\n1,2,3,4,5,6\r\n-1,-2,-3,-4,-5,-6\r\n",
                   {Ones, {-1, -2, -3, -4, -5, -6}}, ""},
        ReaderCase{"CountWithoutSpaces", "1\r\n1,2,3,4,5,6\r\n", {Ones}, ""},
        ReaderCase{"FixedPointFields", "1\r\n0.063,-1.500,1.571,0.000,1E10,-1.5E300\r\n",
                   {{0.063, -1.5, 1.571, 0, 1e10, -1.5e300}}, ""},
        ReaderCase{"NoFinalLineEndKeepsLastCharacter", "1\r\n1,2,3,4,5,6.25", {{1, 2, 3, 4, 5, 6.25}}, ""},
        ReaderCase{"LineFeedOnlyEndings", "2\n1,2,3,4,5,6\n7,8,9,10,11,12\n",
                   {Ones, {7, 8, 9, 10, 11, 12}}, ""},
        ReaderCase{"SpaceAfterComma", "1\r\n1, 2,  3,4,5,6\r\n", {Ones}, ""},
        ReaderCase{"SpaceBeforeComma", "1\r\n1 ,2,3,4,5,6\r\n", {},
                   "'1 ' is not a valid floating point value"},
        ReaderCase{"TabStaysInField", "1\r\n1\t,2,3,4,5,6\r\n", {},
                   "'1\\t' is not a valid floating point value"},
        ReaderCase{"EmptyFieldIsZero", "1\r\n1,,3,4,5,\r\n", {{1, 0, 3, 4, 5, 0}}, ""},
        ReaderCase{"MalformedNumber", "1\r\n1,2,3,4,abc,6\r\n", {},
                   "'abc' is not a valid floating point value"},
        ReaderCase{"Overflow", "1\r\n1e400,2,3,4,5,6\r\n", {}, "Floating point overflow"},
        ReaderCase{"NegativeOverflow", "1\r\n1,-1e400,3,4,5,6\r\n", {}, "Floating point overflow"},
        ReaderCase{"UnderflowIsZeroOrDenormal", "1\r\n1e-400,-1e-400,4.9e-324,0,0,0\r\n",
                   {{0, 0, 4.9e-324, 0, 0, 0}}, ""},
        ReaderCase{"CountZero", "0\r\n", {}, "The file's sample count 0 is outside 1 to 3600"},
        ReaderCase{"CountNegative", "-5\r\n1,2,3,4,5,6\r\n", {},
                   "The file's sample count -5 is outside 1 to 3600"},
        ReaderCase{"CountAboveBuffer", Lines(3601, 3601), {},
                   "The file's sample count 3601 is outside 1 to 3600"},
        ReaderCase{"CountNotAnInteger", "2.5\r\n", {}, "'2.5' is not a valid integer value"},
        ReaderCase{"CountTooBigForInteger", "99999999999\r\n", {},
                   "'99999999999' is not a valid integer value"},
        ReaderCase{"EmptyFile", "", {}, "Read beyond end of file"},
        // Blanks are an empty count field, not the end of the file.
        ReaderCase{"OnlySpaces", "     ", {}, "'' is not a valid integer value"},
        ReaderCase{"OnlyLineFeeds", "\n\n\n", {}, "'' is not a valid integer value"},
        ReaderCase{"OnlyALineEnd", "\r\n", {}, "'' is not a valid integer value"},
        ReaderCase{"NulInAField", std::string("1\r\n1,2\0\0,3,4,5,6\r\n", 19), {},
                   "'2\\0\\0' is not a valid floating point value"},
        ReaderCase{"EscapeInAField", "1\r\n1,\x1b[2J,3,4,5,6\r\n", {},
                   "'\\x1b[2J' is not a valid floating point value"},
        ReaderCase{"LongFieldIsQuotedShort", "1\r\n1," + std::string(100000, '7') + "x,3,4,5,6\r\n", {},
                   "'" + std::string(40, '7') + "…' is not a valid floating point value"},
        ReaderCase{"TruncatedAfterWholeLines", Lines(10, 4), {},
                   "The file ends after 4 complete samples, but its count says 10"},
        ReaderCase{"TruncatedInsideALine", "2\r\n1,2,3,4,5,6\r\n7,8,9", {},
                   "The file ends after 1 complete sample, but its count says 2"},
        ReaderCase{"TruncatedAfterLastComma", "1\r\n1,2,3,4,5,", {},
                   "The file ends after 0 complete samples, but its count says 1"},
        ReaderCase{"ExtraLinesIgnored", "1\r\n1,2,3,4,5,6\r\n7,8\r\n", {Ones}, ""}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(ParseDataFile, ReadsAFullBuffer)
{
    // Every column of line i holds i, so the last of MaxSamples samples has MouseY equal to
    // MaxSamples - 1. This overload takes the text directly instead of a TextSource.
    const std::vector<TSample> samples = ParseDataFile(Lines(MaxSamples, MaxSamples));
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(MaxSamples));
    EXPECT_EQ(samples.back().MouseY, MaxSamples - 1);
}

// The next whole field, or nothing at the end.
std::optional<std::string> ReadField(FieldReader& reader)
{
    // StartField is false only when no field is left. An empty piece ends the current field, so an
    // empty field yields "" rather than nullopt.
    if (!reader.StartField())
        return std::nullopt;
    std::string field;
    for (std::string_view piece = reader.NextPiece(); !piece.empty(); piece = reader.NextPiece())
        field += piece;
    return field;
}

TEST(FieldReader, SkipsLineFeedsAndSpacesButNotCarriageReturns)
{
    // Traced: the space and line feed are skipped, and "a" ends at the carriage return. The next
    // field starts at the second "\r" and is empty, the blank line. After "\n" is skipped, "b"
    // ends at the comma, and nothing follows. Every piece size from 1 to the whole length is
    // tried.
    const std::string_view text = " \n a\r\n\r\nb,";
    for (std::size_t pieceSize = 1; pieceSize <= text.size(); ++pieceSize) {
        SCOPED_TRACE(pieceSize);
        TextSource source(text, pieceSize);
        FieldReader reader(source);
        EXPECT_EQ(ReadField(reader), std::optional<std::string>("a"));
        EXPECT_EQ(ReadField(reader), std::optional<std::string>("")); // the blank line
        EXPECT_EQ(ReadField(reader), std::optional<std::string>("b"));
        EXPECT_EQ(ReadField(reader), std::nullopt);
    }
}

TEST(FieldReader, StartingAFieldSkipsWhatIsLeftOfTheLastOne)
{
    // After only "a" is taken, starting the next field discards "bc," unread. A caller may
    // therefore abandon a field part-way.
    TextSource source("abc,d", 1);
    FieldReader reader(source);
    ASSERT_TRUE(reader.StartField());
    EXPECT_EQ(reader.NextPiece(), "a");
    EXPECT_EQ(ReadField(reader), std::optional<std::string>("d"));
}

// The number syntax on its own: each field and the value it reads as, or
// nothing when it is malformed.
struct NumberCase {
    const char* field;
    // nullopt means the field must be refused with a DataFileError.
    std::optional<double> value;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.field << '"';
}

class RealSyntax : public testing::TestWithParam<NumberCase> {};

TEST_P(RealSyntax, ReadsOrRefuses)
{
    const NumberCase& c = GetParam();
    if (c.value) {
        // EXPECT_EQ on doubles is exact here; each expected value is a literal the parser must
        // reproduce exactly.
        EXPECT_EQ(ParseReal(c.field), *c.value);
        return;
    }
    EXPECT_THROW(ParseReal(c.field), DataFileError);
}

// Leading spaces are allowed but trailing ones are not. A sign and a bare dot before or after
// digits are fine, yet "." alone is refused. An exponent needs digits, and hex, inf, nan and a 'd'
// exponent are refused. "0e999999" is zero, not an overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealSyntax,
    testing::Values(NumberCase{"", 0.0}, NumberCase{".5", 0.5}, NumberCase{"5.", 5.0},
                    NumberCase{"1e3", 1000.0}, NumberCase{"+2", 2.0}, NumberCase{"  -3.25", -3.25},
                    NumberCase{"-.5E-1", -0.05}, NumberCase{"1E+2", 100.0}, NumberCase{"0e999999", 0.0},
                    NumberCase{"0.1", 0.1}, NumberCase{".", std::nullopt}, NumberCase{"+", std::nullopt},
                    NumberCase{"1.2.3", std::nullopt}, NumberCase{"e5", std::nullopt},
                    NumberCase{"1e", std::nullopt}, NumberCase{"1e+", std::nullopt},
                    NumberCase{"--1", std::nullopt}, NumberCase{"0x10", std::nullopt},
                    NumberCase{"inf", std::nullopt}, NumberCase{"NAN", std::nullopt},
                    NumberCase{"1d", std::nullopt}, NumberCase{"1 ", std::nullopt},
                    NumberCase{"1 2", std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& info) { return SpelledName(info.param.field); });

// Digits and exponents of any length give the exact value's nearest double,
// or overflow, or underflow.
struct LongNumberCase {
    const char* name;
    std::string field;
    std::optional<double> value; // nothing: "Floating point overflow"
};

void PrintTo(const LongNumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongNumbers : public testing::TestWithParam<LongNumberCase> {};

// Reads each field and checks it against its expected value, or against the overflow message when
// none is given.
TEST_P(LongNumbers, ReadExactly)
{
    const LongNumberCase& c = GetParam();
    if (!c.value) {
        try {
            ParseReal(c.field);
            FAIL() << "no overflow";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.Message(), "Floating point overflow");
        }
        return;
    }
    const double value = ParseReal(c.field);
    EXPECT_EQ(value, *c.value);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so signbit is checked separately;
    // MillionFractionZerosUnderflow must keep its minus sign.
    EXPECT_EQ(std::signbit(value), std::signbit(*c.value));
}

// Unlike the list-building Zeros in the JSON tests, this gives n '0' characters and nothing else.
std::string Zeros(std::size_t n)
{
    return std::string(n, '0');
}

// 2^1024 - 2^970, halfway between the largest double and 2^1024; and one less.
const std::string LargestHalfway = "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";
const std::string LargestHalfwayLessOne = "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791";

// 1 + 2^-53: exactly halfway between 1 and the next double.
const std::string HalfwayAboveOne = "1.00000000000000011102230246251565404236316680908203125";

// The exponent cancels the digit count. "1" followed by 400 zeros and "e-400" is 10^400 × 10^-400
// = 1, which holds even with a million digits or exponents of twenty-odd digits.
// 1.7976931348623158e308 rounds down to the largest double rather than overflowing. 2.4e-324 is
// below half of the smallest denormal (about 4.94e-324), so it becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongNumbers,
    testing::Values(
        LongNumberCase{"ZerosBeforeANegativeExponent", "1" + Zeros(400) + "e-400", 1.0},
        LongNumberCase{"FractionZerosBeforeAnExponent", "0." + Zeros(400) + "1e401", 1.0},
        LongNumberCase{"MillionZerosBeforeAnExponent", "0." + Zeros(1'000'000) + "1e1000001", 1.0},
        LongNumberCase{"MillionDigitsCancelledByTheExponent", "1" + Zeros(1'000'000) + "e-1000000", 1.0},
        LongNumberCase{"MillionDigitsBeforeAHugerNegativeExponentUnderflow",
                       "1" + Zeros(1'000'000) + "e-10000000", 0.0},
        LongNumberCase{"MillionDigitsOverflow", "1" + Zeros(1'000'000), std::nullopt},
        LongNumberCase{"MillionFractionZerosUnderflow", "-0." + Zeros(1'000'000) + "1", -0.0},
        LongNumberCase{"ZerosInsideTheExponent", "1e" + Zeros(1000) + "5", 1e5},
        LongNumberCase{"HugeExponentOverflows", "1e99999999999999999999999", std::nullopt},
        LongNumberCase{"HugeNegativeExponentUnderflows", "1e-99999999999999999999999", 0.0},
        LongNumberCase{"HugeExponentOfZeroIsZero", "0.000e99999999999999999999999", 0.0},
        LongNumberCase{"LongTenth", "0.1" + Zeros(5000), 0.1},
        LongNumberCase{"LargestDoubleInFull", "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368", 1.7976931348623157e308},
        LongNumberCase{"JustAboveTheLargestDouble", "1.7976931348623158e308", 1.7976931348623157e308},
        // Halfway to the next power of two ties to even, past the largest double.
        LongNumberCase{"HalfwayPastTheLargestDoubleOverflows", LargestHalfway, std::nullopt},
        LongNumberCase{"OneBelowThatHalfwayIsTheLargest", LargestHalfwayLessOne, 1.7976931348623157e308},
        LongNumberCase{"SmallestDenormal", "4.9406564584124654e-324", 4.9406564584124654e-324},
        LongNumberCase{"BelowHalfTheSmallestDenormal", "2.4e-324", 0.0},
        LongNumberCase{"ExactHalfwayTiesToEven", HalfwayAboveOne, 1.0},
        // A non-zero digit far past the kept digits still breaks the tie.
        LongNumberCase{"DigitFarPastTheHalfwayRoundsUp", HalfwayAboveOne + Zeros(2000) + "1",
                       1.0000000000000002}),
    [](const testing::TestParamInfo<LongNumberCase>& info) { return std::string(info.param.name); });

// Short decimals, read without from_chars, still give the nearest double:
// the same as strtod for every digit count and power of ten around the edges
// of that shortcut.
TEST(ParseReal, ShortNumbersGiveTheNearestDouble)
{
    // The fixed seed makes the 200000 fields the same on every run. Each has 1 to 17 digits, a dot
    // at any position including either end ("5." or ".5"), and an exponent from -25 to 25.
    std::mt19937_64 random(99);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string field;
        for (int d = 0; d < digits; ++d)
            field += static_cast<char>('0' + random() % 10);
        field.insert(random() % (field.size() + 1), ".");
        field += "e" + std::to_string(static_cast<int>(random() % 51) - 25);
        // ASSERT stops at the first mismatch and prints that field, instead of flooding the log.
        ASSERT_EQ(ParseReal(field), std::strtod(field.c_str(), nullptr)) << field;
    }
}

// A field read in pieces of any size gives what it gives whole.
TEST(RealField, PiecesReadLikeTheWholeField)
{
    // Each field is cut into equal pieces of every size from 1 to its length. "1e400" and "1x" are
    // included so that refusals must also match.
    for (const std::string field : {"  -12.5e-3", "1.7976931348623157E308", "0.063", "+.5", "1e400", "1x"}) {
        for (std::size_t size = 1; size <= field.size(); ++size) {
            RealField pieces;
            for (std::size_t at = 0; at < field.size(); at += size)
                pieces.Append(std::string_view(field).substr(at, size));
            std::string whole;
            std::string inPieces;
            // Value and error are both turned into strings, so one comparison covers a number
            // against a number and a message against a message.
            try {
                whole = std::to_string(ParseReal(field));
            } catch (const DataFileError& e) {
                whole = e.Message();
            }
            try {
                inPieces = std::to_string(pieces.Value());
            } catch (const DataFileError& e) {
                inPieces = e.Message();
            }
            EXPECT_EQ(inPieces, whole) << field << " in pieces of " << size;
        }
    }
}

// Fields read whole take a shortcut for the forms the writer makes; read in
// single bytes they go through the full reading. Both must give the nearest
// double, bit for bit, sign of zero included.
struct OrdinaryForms {
    const char* name;
    std::vector<std::string> fields;
};

void PrintTo(const OrdinaryForms& c, std::ostream* os)
{
    *os << c.name;
}

// `count` values between `low` and `high` as the writer writes them.
std::vector<std::string> Written(double low, double high, int count)
{
    // The fixed seed gives the same fields each run. FormatNumber produces them, so they take the
    // forms the writer really writes.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(low, high);
    std::vector<std::string> fields;
    for (int i = 0; i < count; ++i)
        fields.push_back(FormatNumber(value(random)));
    return fields;
}

// Compares doubles by their bit patterns, so -0.0 differs from 0.0 and nothing is equal only by
// tolerance.
uint64_t Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class OrdinaryFields : public testing::TestWithParam<OrdinaryForms> {};

TEST_P(OrdinaryFields, ReadWholeAsInSingleBytesAsTheNearestDouble)
{
    for (const std::string& field : GetParam().fields) {
        RealField bytes;
        // One byte per Append forces the full reading path, while ParseReal on the whole field may
        // take the shortcut; both must agree with strtod.
        for (const char c : field)
            bytes.Append(std::string_view(&c, 1));
        const double whole = ParseReal(field);
        ASSERT_EQ(Bits(whole), Bits(bytes.Value())) << field;
        ASSERT_EQ(Bits(whole), Bits(std::strtod(field.c_str(), nullptr))) << field;
    }
}

// In HandWritten, 9007199254740993 is 2^53 + 1, exactly halfway between 2^53 and 2^53 + 2, and
// must tie to even at 2^53. "-0.000" and "-0" must keep their sign bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrdinaryFields,
    testing::Values(
        OrdinaryForms{"Angles", Written(-3.5, 3.5, 20000)},
        OrdinaryForms{"NearZero", Written(-0.002, 0.002, 2000)},
        OrdinaryForms{"TenSignificantDigits", Written(-9e9, 9e9, 2000)},
        OrdinaryForms{"ExponentForm", Written(1e10, 1e15, 200)},
        OrdinaryForms{"HandWritten",
                      {"-0.000", "+.5", "5.", "007.250", "-0", "9007199254740991", "9007199254740993",
                       "1234567890123456789", "12345678901234567890", "0.1234567890123456789",
                       "-.0000000000000000001", "0.30000000000000004"}}),
    [](const testing::TestParamInfo<OrdinaryForms>& info) { return std::string(info.param.name); });

// A malformed field is refused as soon as enough of it is kept for the
// message, so the rest of a huge field is never read.
TEST(RealField, AMalformedLongFieldIsRefusedEarly)
{
    // "12x" alone is not refused yet, because refusal waits until enough of the field is kept for
    // the message.
    RealField field;
    field.Append("12x");
    EXPECT_FALSE(field.Refused()) << "a short field is read to its end";
    // Appending FieldStart::Kept more bytes is enough to decide the refusal, so a huge field need
    // not be read to its end.
    field.Append(std::string(FieldStart::Kept, '9'));
    EXPECT_TRUE(field.Refused());
    try {
        field.Value();
        FAIL() << "accepted";
    } catch (const DataFileError& e) {
        // The message quotes the field's first 40 characters and "…", the same cut
        // QuotedForMessage makes.
        EXPECT_EQ(e.Message(), "'12x9999999999999999999999999999999999999…' is not a valid floating point value");
    }
}

TEST(IntegerField, ALongCountIsRefusedEarlyWithItsStart)
{
    IntegerField field;
    // A count field of 1,048,576 digits is refused at once, and its message shows only the first
    // 40 digits.
    field.Append(std::string(1 << 20, '1'));
    EXPECT_TRUE(field.Refused());
    try {
        field.Value();
        FAIL() << "accepted";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.Message(), "'" + std::string(40, '1') + "…' is not a valid integer value");
    }
}

TEST(ParseInteger, AcceptsSpacesAndSignOnly)
{
    // Leading spaces and one sign are accepted. An empty field, a lone sign, a trailing space, an
    // exponent or a hex prefix is refused.
    EXPECT_EQ(ParseInteger("      2700"), 2700);
    EXPECT_EQ(ParseInteger("+12"), 12);
    EXPECT_EQ(ParseInteger("-7"), -7);
    for (const char* bad : {"", " ", "-", "12a", "1e3", "0x10", "12 "})
        EXPECT_THROW(ParseInteger(bad), DataFileError) << "'" << bad << "'";
}

} // namespace
