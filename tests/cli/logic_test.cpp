// The Qt-free logic of necker-data: numbers, series lists, CSV and file names.
#include "ToolText.h"

#include "cli/CsvCommand.h"
#include "cli/CsvText.h"
#include "cli/PlotRequest.h"
#include "cli/ShortestDecimal.h"
#include "cli/TextTable.h"
#include "data/ByteSource.h"
#include "data/DataFileError.h"
#include "support/CaseNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::HasSubstr;

// --- shortest decimal ----------------------------------------------------

class ShortestDecimalRoundTrip : public ::testing::TestWithParam<double> {};

TEST_P(ShortestDecimalRoundTrip, ReadsBackToTheSameDouble)
{
    // Writes the value, then parses it back with from_chars.
    const std::string text = ShortestDecimal(GetParam());
    // Starts at 0.0, which is not among the parameters, so a parse that leaves back unchanged
    // shows up as a mismatch.
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // Streams the text so a failure shows the written form.
    EXPECT_EQ(back, GetParam()) << text;
}

// Includes both ends of the exponent range (denorm_min and max) and 0.30000000000000004, which
// needs 17 significant digits to read back.
INSTANTIATE_TEST_SUITE_P(Values, ShortestDecimalRoundTrip,
                         ::testing::Values(0.1, -0.001, 1.0 / 3.0, 12345678.901, 1.5e10,
                                           std::numeric_limits<double>::denorm_min(),
                                           std::numeric_limits<double>::max(), 0.30000000000000004),
                         [](const ::testing::TestParamInfo<double>& info) { return NumberName(info.param); });

// Whole thousandths, what recordings hold, take a shortcut; every value must
// still be written exactly as the standard library's shortest form writes it.
// The sets of thousandths run to 400 001 values, made when their case runs.
struct ValueSet {
    const char* name;
    std::function<std::vector<double>()> values;
};

void PrintTo(const ValueSet& c, std::ostream* out)
{
    *out << c.name;
}

// k / 1000 for each k from from to to inclusive, in steps of stride. For example, (-200000,
// 200000, 1) gives 400 001 values from -200 to 200. Dividing the exact integer gives the double
// nearest each thousandth, which multiplying by 0.001 would not always do.
std::vector<double> Thousandths(int64_t from, int64_t to, int64_t stride)
{
    std::vector<double> values;
    for (int64_t k = from; k <= to; k += stride)
        values.push_back(static_cast<double>(k) / 1000.0);
    return values;
}

// Frame times are whole microseconds, another shortcut.
std::vector<double> Millionths(int64_t from, int64_t to, int64_t stride)
{
    std::vector<double> values;
    for (int64_t k = from; k <= to; k += stride)
        values.push_back(static_cast<double>(k) / 1e6);
    return values;
}

class ShortestDecimalForm : public ::testing::TestWithParam<ValueSet> {};

TEST_P(ShortestDecimalForm, IsTheStandardShortestForm)
{
    // values() builds the whole vector once, when this case runs.
    for (const double value : GetParam().values()) {
        char buffer[32];
        // to_chars with no format or precision gives the standard shortest round-trip form; ptr
        // marks its end. 32 bytes holds the longest such form, such as "-1.7976931348623157e+308"
        // at 24 characters.
        const std::string standard(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        // An ASSERT, so the first mismatch ends the loop instead of reporting up to 400 000
        // failures.
        ASSERT_EQ(ShortestDecimal(value), standard);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShortestDecimalForm,
    ::testing::Values(
        ValueSet{"every_thousandth_to_200", [] { return Thousandths(-200'000, 200'000, 1); }},
        ValueSet{"thousandths_to_a_hundred_thousand", [] { return Thousandths(-100'000'000, 100'000'000, 9973); }},
        ValueSet{"edges",
                 [] {
                     // The standard form picks whichever of fixed or scientific is shorter, fixed
                     // on a tie. 10000.0 is 5 characters either way and comes out as "10000",
                     // while 100000.0 becomes "1e+05"; -0.0 keeps its sign as "-0".
                     return std::vector<double>{99999.999, -99999.999, 100000.0, 1e5 + 0.001, 10000.0, 1e-3,
                                                -1e-3, 0.0, -0.0, 5e-4, 1e-4, 1e6, 1e15};
                 }},
        ValueSet{"every_millionth_to_a_fifth", [] { return Millionths(-200'000, 200'000, 1); }},
        ValueSet{"millionths_to_a_hundred_thousand",
                 [] { return Millionths(-100'000'000'000, 100'000'000'000, 499'979); }},
        ValueSet{"millionth_edges",
                 [] {
                     // Millionths beside thousandths and near the limits of the whole-number part,
                     // where a shortcut for whole millionths could slip by one digit.
                     return std::vector<double>{99999.999999, -99999.999999, 1e5 + 1e-6, 0.000999, 0.001001,
                                                1e-6,         -1e-6,         0.000001, 59.999999, 1.5e-5};
                 }},
        ValueSet{"not_thousandths",
                 [] {
                     // Values that fall outside both shortcuts, including the infinities, which
                     // must still come out as the standard library writes them.
                     return std::vector<double>{1.0 / 3.0, 0.0625, 0.0005, 12345.6785, 0.1 + 0.2,
                                                1.0000000000000002, 0.001 + 1e-17,
                                                std::numeric_limits<double>::denorm_min(),
                                                std::numeric_limits<double>::max(),
                                                std::numeric_limits<double>::infinity(),
                                                -std::numeric_limits<double>::infinity()};
                 }}),
    [](const ::testing::TestParamInfo<ValueSet>& info) { return std::string(info.param.name); });

TEST(ShortestDecimal, UsesNoMoreDigitsThanNeeded)
{
    EXPECT_EQ(ShortestDecimal(0.1), "0.1");
    EXPECT_EQ(ShortestDecimal(-2.5), "-2.5");
    // Whole numbers get no decimal point or trailing zero.
    EXPECT_EQ(ShortestDecimal(3.0), "3");
}

// --- CSV file names in an output folder -----------------------------------

using FileAndCsvName = std::pair<std::string, std::string>;

class CsvName : public ::testing::TestWithParam<FileAndCsvName> {};

TEST_P(CsvName, IsTheBaseNameWithItsExtensionReplaced)
{
    EXPECT_EQ(CsvFileName(GetParam().first), GetParam().second);
}

// The cases show that directories are dropped, only the last extension is replaced, a capitalised
// ".CSV" still becomes ".csv", a name with no extension has ".csv" appended, and a leading dot
// (".hidden") is not taken as an extension, while a dot in a directory name ("d.x") is ignored.
INSTANTIATE_TEST_SUITE_P(Files, CsvName,
                         ::testing::Values(FileAndCsvName{"p01.nck", "p01.csv"},
                                           FileAndCsvName{"data/day 2/p01.nck", "p01.csv"},
                                           FileAndCsvName{"/abs/run", "run.csv"},
                                           FileAndCsvName{"run.2.nck", "run.2.csv"},
                                           FileAndCsvName{"../in.CSV", "in.csv"},
                                           FileAndCsvName{"d.x/.hidden", ".hidden.csv"}),
                         [](const ::testing::TestParamInfo<FileAndCsvName>& info) {
                             return SpelledName(info.param.first);
                         });

// --- series lists and sizes ----------------------------------------------

struct SeriesListCase {
    std::string list;
    std::vector<int> plots; // empty: refused
};

void PrintTo(const SeriesListCase& c, std::ostream* out)
{
    *out << "'" << c.list << "'";
}

class SeriesList : public ::testing::TestWithParam<SeriesListCase> {};

TEST_P(SeriesList, GivesThePlotNumbersOrRefuses)
{
    // An empty optional means the list was refused; otherwise the set holds the plot numbers.
    const std::optional<TPlotSet> set = ParseSeriesList(GetParam().list);
    if (GetParam().plots.empty()) {
        EXPECT_FALSE(set.has_value());
        return;
    }
    ASSERT_TRUE(set.has_value());
    TPlotSet expected;
    // Setting a number twice is harmless, so a duplicate in the list ("2,MouseX,2") collapses to
    // one plot.
    for (int p : GetParam().plots)
        expected.set(p);
    EXPECT_EQ(*set, expected);
}

// Names map to numbers in column order: AngleX 1, AngleY 2, DistX 3, DistY 4, MouseX 5, MouseY 6,
// in any letter case. Refused are an empty list, 0, 7 and 12, an empty entry, a space after a
// comma, and a partial name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesList,
    ::testing::Values(SeriesListCase{"1,3,5", {1, 3, 5}}, SeriesListCase{"6", {6}},
                      SeriesListCase{"AngleX,DistX", {1, 3}}, SeriesListCase{"mousey,ANGLEY", {2, 6}},
                      SeriesListCase{"2,MouseX,2", {2, 5}}, SeriesListCase{"", {}},
                      SeriesListCase{"0", {}}, SeriesListCase{"7", {}}, SeriesListCase{"1,,3", {}},
                      SeriesListCase{"1, 3", {}}, SeriesListCase{"Angle", {}},
                      SeriesListCase{"12", {}}),
    [](const ::testing::TestParamInfo<SeriesListCase>& info) { return SpelledName(info.param.list); });

TEST(ClientSize, ReadsWidthByHeight)
{
    const std::optional<ClientSize> size = ParseClientSize("900x600");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->Width, 900);
    EXPECT_EQ(size->Height, 600);
}

TEST(ClientSize, RefusesMalformedOrOutOfRangeSides)
{
    // Refused: a missing side, a zero or negative side, a width of 16385, which is over the limit,
    // a letter O in place of a zero, a third side, and a leading space.
    for (const char* text : {"900", "x600", "900x", "0x600", "900x-1", "16385x10", "9OOx600",
                             "900x600x2", " 900x600"})
        EXPECT_FALSE(ParseClientSize(text).has_value()) << text;
}

// --- CSV -----------------------------------------------------------------

TEST(SamplesCsv, HeaderThenOneLinePerSampleNumberedFromZeroInFieldOrder)
{
    // Each sample lists its six values in the order AngleX, AngleY, DistX, DistY, MouseX, MouseY.
    const std::vector<TSample> samples = {{1, 2, 3, 4, 5, 6}, {0.1, -0.5, 0, 0, 0, 1e-7}};
    // With no times there is no time_s column. Numbers appear in their ShortestDecimal form, so
    // 1e-7 is written "1e-07".
    EXPECT_EQ(SamplesCsv(samples, std::nullopt), "sample,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n"
                                                 "0,1,2,3,4,5,6\n"
                                                 "1,0.1,-0.5,0,0,0,1e-07\n");
}

TEST(SamplesCsv, TimesMakeTheSecondColumn)
{
    const std::vector<TSample> samples = {{1, 2, 3, 4, 5, 6}, {0.1, -0.5, 0, 0, 0, 1e-7}};
    const std::vector<double> times = {0.0, 1.0 / 45.0};
    // 1/45 needs 17 significant digits to read back, hence "0.022222222222222223".
    EXPECT_EQ(SamplesCsv(samples, times), "sample,time_s,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n"
                                          "0,0,1,2,3,4,5,6\n"
                                          "1,0.022222222222222223,0.1,-0.5,0,0,0,1e-07\n");
}

TEST(ParseSamplesCsv, ReadsWhatSamplesCsvWritesWithOrWithoutTimes)
{
    const std::vector<TSample> samples = {{1.0 / 3, -2.5, 1e10, 0, 7, -1e-300}, {1, 2, 3, 4, 5, 6}};
    const std::vector<double> times = {0.0, 0.016667};
    // The parser returns only the samples, so the time column is read over and dropped. Values
    // such as 1/3, 1e10 and -1e-300 must come back exact.
    EXPECT_EQ(ParseSamplesCsv(SamplesCsv(samples, std::nullopt)), samples);
    EXPECT_EQ(ParseSamplesCsv(SamplesCsv(samples, times)), samples);
}

TEST(ParseSamplesCsv, HeaderIsOptionalAndLenient)
{
    const std::vector<TSample> expected = {{1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(ParseSamplesCsv("1,2,3,4,5,6\n"), expected);
    // This one input accepts a UTF-8 byte order mark, quoted header names, names in any case, CRLF
    // line ends, a blank line, spaces or a tab around a number, a leading +, "2." and "3e0".
    EXPECT_EQ(ParseSamplesCsv("\xEF\xBB\xBF\"AngleX\",\"angley\",DistX,DistY,MouseX,MouseY\r\n"
                              "\r\n +1 ,2.,3e0,\t4,5.0,6\r\n"),
              expected);
}

struct RefusedCsv {
    const char* name;
    std::string text;
    // Only part of the message needs to match.
    std::string message; // part of the message
};

void PrintTo(const RefusedCsv& c, std::ostream* out)
{
    *out << c.name << ", expecting '" << c.message << "'";
}

class CsvRefused : public ::testing::TestWithParam<RefusedCsv> {};

TEST_P(CsvRefused, NamesTheLineAndTheFault)
{
    // Only CsvError is caught; any other exception escapes and fails the test as uncaught.
    try {
        ParseSamplesCsv(GetParam().text);
        FAIL() << "accepted";
    } catch (const CsvError& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
}

// Lines and columns count from 1, and a blank line still counts. A header in an unknown order is
// not recognised, so it is read as a row of 8 fields. A long field is quoted only to its first 40
// characters plus "…". Control bytes are shown escaped, as \0 and \x1b.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRefused,
    ::testing::Values(
        RefusedCsv{"TooFewNumbers", "1,2,3,4,5,6\n1,2,3,4,5\n", "line 2: expected 6 numbers, found 5"},
        RefusedCsv{"TooManyNumbersAfterAHeader", "AngleX,AngleY,DistX,DistY,MouseX,MouseY\n1,2,3,4,5,6,7\n",
                   "line 2: expected 6"},
        RefusedCsv{"FewerFieldsThanTheHeaderNames",
                   "sample,time_s,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n0,0,1,2,3,4,5\n",
                   "line 2: expected 8 fields as the header names, found 7"},
        RefusedCsv{"LetterAfterANumberedHeader", "sample,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n0,1,2,3,x,5,6\n",
                   "line 2, column 5: 'x' is not a number"},
        RefusedCsv{"HeaderInAnUnknownOrder",
                   "time_s,sample,AngleX,AngleY,DistX,DistY,MouseX,MouseY\n0,0,1,2,3,4,5,6\n",
                   "line 1: expected 6 numbers, found 8"},
        RefusedCsv{"LetterAfterABlankLine", "1,2,3,4,5,6\n\n1,2,x,4,5,6\n",
                   "line 3, column 3: 'x' is not a number"},
        RefusedCsv{"EmptyField", "1,2,3,4,,6\n", "line 1, column 5: '' is not a number"},
        RefusedCsv{"TwoNumbersInAField", "1,2,3,4,5,1 2\n", "line 1, column 6"},
        RefusedCsv{"TwoSigns", "1,2,3,4,5,+-6\n", "line 1, column 6"},
        RefusedCsv{"Infinity", "1,2,3,4,5,inf\n", "line 1, column 6: 'inf' is not a finite number"},
        RefusedCsv{"NotANumber", "nan,2,3,4,5,6\n", "line 1, column 1: 'nan' is not a finite number"},
        RefusedCsv{"Overflow", "1,2,3,4,5,1e400\n", "'1e400' is not a finite number"},
        RefusedCsv{"NothingAtAll", "", "no rows"},
        RefusedCsv{"HeaderOnly", "AngleX,AngleY,DistX,DistY,MouseX,MouseY\n\n", "no rows"},
        RefusedCsv{"LongField", "1,2,3,4,5," + std::string(10000, '7') + "x\n",
                   "line 1, column 6: '" + std::string(40, '7') + "…' is not a number"},
        RefusedCsv{"NulAndEscapeBytes", std::string("1,2,3,4,5,6\0\x1b[2J\n", 17),
                   "'6\\0\\x1b[2J' is not a number"}),
    [](const ::testing::TestParamInfo<RefusedCsv>& info) { return std::string(info.param.name); });

TEST(ParseSamplesCsv, ReadsTheSameWhateverPiecesTheTextArrivesIn)
{
    // The last row has no line end and must still be read. With 1- or 2-byte pieces, the byte
    // order mark and the CRLF pairs are split across pieces.
    const std::string text = "\xEF\xBB\xBFsample,AngleX,AngleY,DistX,DistY,MouseX,MouseY\r\n"
                             "0,1,2,3,4,5,6\r\n\r\n1, -0.125 ,2,3,4,5,6e-3";
    const std::vector<TSample> whole = ParseSamplesCsv(text);
    ASSERT_EQ(whole.size(), 2u);
    for (const std::size_t pieceSize : {1, 2, 5, 64}) {
        // The same text is handed out in pieces of pieceSize bytes.
        TextSource source(text, pieceSize);
        EXPECT_EQ(ParseSamplesCsv(source), whole) << pieceSize << "-byte pieces";
    }
}

// Rows without end, as a device or a file still being written could give them.
class EndlessRows : public ByteSource {
public:
    // Hands out the same full row on every call and counts the calls.
    std::string_view Next() override
    {
        ++pieces;
        return "1,2,3,4,5,6\n";
    }
    std::size_t pieces = 0;
};

TEST(ParseSamplesCsv, StopsReadingAtTheFirstRowTooMany)
{
    EndlessRows source;
    EXPECT_THROW(ParseSamplesCsv(source), CsvError);
    // Each piece is one row, so the count shows the reader stopped right at the first row over
    // MaxSamples and read no further.
    EXPECT_EQ(source.pieces, static_cast<std::size_t>(MaxSamples) + 1);
}

TEST(ParseSamplesCsv, TakesALineUpToTheLimitAndRefusesALongerOne)
{
    const std::string text = "1,2,3,4,5," + std::string(MaxCsvLineLength, '6') + "\n";
    EXPECT_THROW(ParseSamplesCsv(text), DataFileError);
    // 10 + (MaxCsvLineLength - 11) zeros + "6" is exactly MaxCsvLineLength characters, and the
    // leading zeros still read as 6.
    EXPECT_EQ(ParseSamplesCsv("1,2,3,4,5," + std::string(MaxCsvLineLength - 11, '0') + "6\n").size(), 1u);
}

std::string Rows(int count)
{
    // A header plus count rows, with each row's last field set to its index.
    std::string text = "AngleX,AngleY,DistX,DistY,MouseX,MouseY\n";
    for (int i = 0; i < count; ++i)
        text += "0,0,0,0,0," + std::to_string(i) + "\n";
    return text;
}

TEST(ParseSamplesCsv, TakesAsManyRowsAsARecordingHolds)
{
    EXPECT_EQ(ParseSamplesCsv(Rows(MaxSamples)).size(), static_cast<std::size_t>(MaxSamples));
}

TEST(ParseSamplesCsv, RefusesOneRowMoreNamingItsLine)
{
    try {
        ParseSamplesCsv(Rows(MaxSamples + 1));
        FAIL() << "accepted";
    } catch (const CsvError& error) {
        // The header is line 1, so the row too many is on line MaxSamples + 2.
        EXPECT_THAT(error.what(), HasSubstr("line " + std::to_string(MaxSamples + 2) + ": more than "
                                            + std::to_string(MaxSamples) + " rows"));
    }
}

TEST(ParseSamplesCsv, TooSmallForADoubleIsZeroOrDenormalNotAnError)
{
    // Unlike 1e400, which overflows and is refused, 1e-400 underflows and reads as zero.
    const std::vector<TSample> samples = ParseSamplesCsv("1e-400,0,0,0,0,0\n");
    EXPECT_EQ(samples.at(0).AngleX, 0.0);
}

// --- text table ------------------------------------------------------------

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    // Splits on whitespace.
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

TEST(TextTable, KeepsEveryColumnApartWhateverTheWidths)
{
    // Cells narrower and wider than a number column's usual width, headers
    // wider and narrower than their cells.
    const std::vector<std::string> header = {"f", "axis", "n", "a_very_long_header"};
    const std::vector<std::vector<std::string>> rows = {
        {"a-rather-long-file-name.nck", "X", "4.71405e+09", "1"},
        {"b.nck", "Yes", "-1.79769e+308", "5.81981e+09"},
        {"c", "Y", "1", "-1.7976931348623157e+308"}};
    // Every line split on whitespace must give back exactly its cells, so no two neighbouring
    // cells run together. This works because none of the cells holds a space.
    const std::vector<std::string> lines = Lines(TextTable(header, rows, 2));
    // One header line and one line per row, with no rule or blank line between them.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Words(lines[0]), header);
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(Words(lines[r + 1]), rows[r]) << "row " << r;
}

} // namespace
