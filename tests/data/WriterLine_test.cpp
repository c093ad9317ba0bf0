#include "data/ByteSource.h"
#include "data/FormatNumber.h"
#include "data/ParseNumber.h"
#include "data/ReadDataFile.h"
#include "data/WriterLine.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Row = std::array<double, SeriesCount>;

Row RowOf(const TSample& s)
{
    return {s.AngleX, s.AngleY, s.DistX, s.DistY, s.MouseX, s.MouseY};
}

// The six fields of a line up to its carriage return, each as ParseReal reads it.
Row ParsedFields(const std::string& line)
{
    Row row{};
    std::size_t start = line.find_first_not_of(" \n");
    for (int i = 0; i < SeriesCount; ++i) {
        const std::size_t end = line.find(i + 1 < SeriesCount ? ',' : '\r', start);
        row[static_cast<std::size_t>(i)] = ParseReal(std::string_view(line).substr(start, end - start));
        start = end + 1;
    }
    return row;
}

// Bit for bit, so that 0 and -0 differ.
void ExpectSameBits(const Row& got, const Row& expected)
{
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(got[i]), std::bit_cast<uint64_t>(expected[i])) << "field " << i;
}

struct LineCase {
    const char* name;
    std::string text;
    std::size_t taken; // 0: left to the field reader
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterLines : public testing::TestWithParam<LineCase> {};

// Line feeds after the case's text: the line is then read where the writer's
// longest line would still fit before the end, as nearly every line of a file
// is, rather than near its end.
const std::string LongTail(200, '\n');

TEST_P(WriterLines, AreTakenWholeWithParseRealsValuesOrNotAtAll)
{
    const LineCase& c = GetParam();
    for (const std::string& text : {c.text, c.text + LongTail}) {
        TSample sample{7, 7, 7, 7, 7, 7};
        EXPECT_EQ(TakeWriterLine(text, sample), c.taken)
            << (text.size() > c.text.size() ? "with" : "without") << " a long tail";
        if (c.taken == 0)
            ExpectSameBits(RowOf(sample), {7, 7, 7, 7, 7, 7});
        else
            ExpectSameBits(RowOf(sample), ParsedFields(c.text));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WriterLines,
    testing::Values(LineCase{"Written", "0.001,-1.571,0.000,12.250,-0.063,3.142\r\n9", 39},
                    LineCase{"AfterTheLineFeedAndSpacesTheReaderSkips", "\n  1.000,2.000,3.000,4.000,5.000,6.000\r",
                             39},
                    LineCase{"NegativeZeroKeepsItsSign", "-0.000,0.000,0.000,0.000,0.000,0.000\r", 37},
                    LineCase{"TenIntegerDigits", "9999999999.999,-9999999999.999,0.000,0.000,0.000,0.000\r", 55},
                    LineCase{"ElevenIntegerDigits", "99999999999.999,0.000,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"TwoDecimals", "0.25,0.000,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"FourDecimals", "0.2500,0.000,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"NoIntegerDigit", ".250,0.000,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"PlusSign", "+0.250,0.000,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"Exponent", "1E10,0.000,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"SpaceAfterAComma", "0.250, 0.000,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"EmptyField", "0.250,,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"FiveFields", "0.250,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"SevenFields", "0.250,0.000,0.000,0.000,0.000,0.000,0.000\r", 0},
                    LineCase{"EndedByALineFeed", "0.250,0.000,0.000,0.000,0.000,0.000\n", 0},
                    LineCase{"CutBeforeItsCarriageReturn", "0.250,0.000,0.000,0.000,0.000,0.000", 0},
                    LineCase{"CutInAField", "0.250,0.000,0.000,0.000,0.000,0.0", 0},
                    LineCase{"Tab", "0.250,0.000,0.000,0.000,0.000,0.000\t\r", 0}, LineCase{"Nothing", "", 0},
                    LineCase{"OnlyBlanks", " \n \n", 0}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Every value the writer can write below 10^10 reads back as ParseReal
// reads it: random thousandths of every size, and the halves around them.
TEST(WriterLine, ReadsWhatTheWriterWritesAsParseRealDoes)
{
    std::mt19937_64 random(30);
    for (int round = 0; round < 20000; ++round) {
        const int digits = static_cast<int>(random() % 13) + 1;
        uint64_t limit = 1;
        for (int i = 0; i < digits; ++i)
            limit *= 10;
        std::string line;
        for (int i = 0; i < SeriesCount; ++i) {
            const double value = static_cast<double>(random() % limit) / 1000.0 * (random() % 2 ? -1 : 1);
            line += FormatNumber(value) + (i + 1 < SeriesCount ? "," : "\r\n");
        }
        for (const std::string& text : {line, line + LongTail}) {
            TSample sample{};
            ASSERT_EQ(TakeWriterLine(text, sample), line.size() - 1) << line;
            ExpectSameBits(RowOf(sample), ParsedFields(line));
        }
    }
}

// A file's lines split between the pieces it is read in go field by field:
// the samples are the same however the bytes arrive.
TEST(WriterLine, FileReadInPiecesGivesTheSameSamples)
{
    std::string text = "         3\r\n1.000,2.000,3.000,4.000,5.000,6.000\r\n"
                       "-0.001,0.002,-0.003,0.004,-0.005,0.006\r\n7.5,8,9e0,10.000,11.000,12.000\r\n";
    TextSource whole(text);
    const std::vector<TSample> expected = ParseDataFile(whole);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(RowOf(expected[2]), (Row{7.5, 8, 9, 10, 11, 12}));
    for (const std::size_t piece : {1u, 5u, 13u, 40u, 50u}) {
        TextSource source(text, piece);
        const std::vector<TSample> samples = ParseDataFile(source);
        ASSERT_EQ(samples.size(), expected.size()) << piece;
        for (std::size_t i = 0; i < samples.size(); ++i)
            ExpectSameBits(RowOf(samples[i]), RowOf(expected[i]));
    }
}

} // namespace
