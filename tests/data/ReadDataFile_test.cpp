#include "data/DataFileError.h"
#include "data/ParseNumber.h"
#include "data/ReadDataFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using Row = std::array<double, SeriesCount>;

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
    std::string error;
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderTable : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, GivesTheSamplesOrTheError)
{
    const ReaderCase& c = GetParam();
    if (c.error.empty()) {
        EXPECT_EQ(Rows(ParseDataFile(c.text)), c.rows);
        return;
    }
    try {
        ParseDataFile(c.text);
        FAIL() << "accepted a file that should be refused";
    } catch (const DataFileError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
    }
}

const Row Ones{1, 2, 3, 4, 5, 6};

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
                   "'1\t' is not a valid floating point value"},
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
    const std::vector<TSample> samples = ParseDataFile(Lines(MaxSamples, MaxSamples));
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(MaxSamples));
    EXPECT_EQ(samples.back().MouseY, MaxSamples - 1);
}

TEST(FieldReader, SkipsLineFeedsAndSpacesButNotCarriageReturns)
{
    FieldReader reader(" \n a\r\n\r\nb,");
    EXPECT_EQ(reader.ReadField(), std::optional<std::string_view>("a"));
    EXPECT_EQ(reader.ReadField(), std::optional<std::string_view>("")); // the blank line
    EXPECT_EQ(reader.ReadField(), std::optional<std::string_view>("b"));
    EXPECT_EQ(reader.ReadField(), std::nullopt);
}

// The number syntax on its own: each field and the value it reads as, or
// nothing when it is malformed.
struct NumberCase {
    const char* field;
    std::optional<double> value;
};

class RealSyntax : public testing::TestWithParam<NumberCase> {};

TEST_P(RealSyntax, ReadsOrRefuses)
{
    const NumberCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(ParseReal(c.field), *c.value);
        return;
    }
    EXPECT_THROW(ParseReal(c.field), DataFileError);
}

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
                    NumberCase{"1 2", std::nullopt}));

TEST(ParseInteger, AcceptsSpacesAndSignOnly)
{
    EXPECT_EQ(ParseInteger("      2700"), 2700);
    EXPECT_EQ(ParseInteger("+12"), 12);
    EXPECT_EQ(ParseInteger("-7"), -7);
    for (const char* bad : {"", " ", "-", "12a", "1e3", "0x10", "12 "})
        EXPECT_THROW(ParseInteger(bad), DataFileError) << "'" << bad << "'";
}

} // namespace
