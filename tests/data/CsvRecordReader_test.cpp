/*
 * Tests a CSV reader fed by a TextSource that hands the text over in pieces of a chosen size.
 * Valid input must give the same records, field texts and starting lines whatever the piece size.
 * Malformed input must throw CsvError carrying a line, a column and words naming the problem.
 * ReadAll drains the reader by calling Next until it yields nothing, and reads RecordLine after
 * each call.
 */
#include "data/ByteSource.h"
#include "data/CsvRecordReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RecordTexts = std::vector<std::vector<std::string>>;

// Every record's field texts, and the line each record starts on.
struct ReadResult {
    // Each inner vector holds one record's field texts in order.
    RecordTexts records;
    // Parallel to records: the line on which each record begins.
    std::vector<std::size_t> lines;
};

// pieceSize goes straight to TextSource; the tests use std::string::npos, 1, 5 and 3. The default
// maxRecord of 1000 keeps the valid cases clear of the record limit, while the malformed cases
// pass 50.
ReadResult ReadAll(std::string_view text, std::size_t pieceSize, std::size_t maxRecord = 1000)
{
    TextSource source(text, pieceSize);
    CsvRecordReader reader(source, 100, maxRecord);
    ReadResult result;
    while (const auto record = reader.Next()) {
        std::vector<std::string> texts;
        for (const CsvField& field : *record)
            texts.push_back(field.Text);
        result.records.push_back(texts);
        // Read right after Next and before the following call, so the line belongs to the record
        // just returned.
        result.lines.push_back(reader.RecordLine());
    }
    return result;
}

struct RecordsCase {
    const char* name;
    std::string text;
    RecordTexts records;
    std::vector<std::size_t> lines;
};

void PrintTo(const RecordsCase& c, std::ostream* os)
{
    *os << c.name;
}

class Records : public testing::TestWithParam<RecordsCase> {};

TEST_P(Records, AreReadWhateverPiecesTheTextArrivesIn)
{
    // One-byte pieces split the byte order mark, CRLF pairs and doubled quotes across pieces, and
    // five-byte pieces split at other places, so state carried between pieces gets exercised.
    for (const std::size_t pieceSize : {std::string::npos, std::size_t{1}, std::size_t{5}}) {
        SCOPED_TRACE(pieceSize);
        const ReadResult result = ReadAll(GetParam().text, pieceSize);
        EXPECT_EQ(result.records, GetParam().records);
        EXPECT_EQ(result.lines, GetParam().lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Records,
    testing::Values(
        RecordsCase{"Empty", "", {}, {}},
        RecordsCase{"Plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        RecordsCase{"CrLfAndNoFinalBreak", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        RecordsCase{"EmptyFields", ",x,\n", {{"", "x", ""}}, {1}},
        RecordsCase{"QuotedCommaAndQuote", "\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}, {1}},
        RecordsCase{"EmptyQuoted", "\"\",b\n", {{"", "b"}}, {1}},
        RecordsCase{"LineBreakInQuotes", "x,\"one\r\ntwo\"\ny,z\n", {{"x", "one\ntwo"}, {"y", "z"}}, {1, 3}},
        RecordsCase{"BlankLinesSkipped", "a\n\r\n\nb\n\n", {{"a"}, {"b"}}, {1, 4}},
        RecordsCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF" "a,b\n", {{"a", "b"}}, {1}},
        RecordsCase{"SpacesKept", " a , b\n", {{" a ", " b"}}, {1}}),
    [](const testing::TestParamInfo<RecordsCase>& info) { return std::string(info.param.name); });

struct MalformedCase {
    const char* name;
    std::string text;
    std::size_t line;
    std::size_t column;
    const char* problem;
};

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class Malformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, IsRefusedAtTheFieldThatBreaksTheFormat)
{
    // Three-byte pieces make some errors show up only after a piece boundary has been crossed.
    for (const std::size_t pieceSize : {std::string::npos, std::size_t{3}}) {
        SCOPED_TRACE(pieceSize);
        try {
            ReadAll(GetParam().text, pieceSize, 50);
            FAIL() << "no error";
        } catch (const CsvError& error) {
            EXPECT_EQ(error.Line(), GetParam().line);
            EXPECT_EQ(error.Column(), GetParam().column);
            EXPECT_NE(std::string(error.what()).find(GetParam().problem), std::string::npos) << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Malformed,
    testing::Values(
        MalformedCase{"QuoteInUnquotedField", "a,b\nc,d\"e\n", 2, 2, "quote inside a field"},
        MalformedCase{"TextAfterClosingQuote", "\"a\"b,c\n", 1, 1, "after a closing quote"},
        MalformedCase{"QuoteNeverClosed", "a\nb,c,\"open\nmore\n", 2, 3, "never closed"},
        MalformedCase{"LineTooLong", "a\n" + std::string(101, 'x') + "\n", 2, 1, "line is too long"},
        // A quote left open must not read the rest of a large file into one field.
        MalformedCase{"RecordTooLong", "a,\"" + std::string(30, 'x') + "\n" + std::string(30, 'y') + "\n", 1, 2,
                      "row is too long"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(CsvRecordReader, GivesEachFieldItsLineAndPlace)
{
    TextSource source("a\nb,\"x\ny\",c\n");
    CsvRecordReader reader(source, 100, 100);
    reader.Next();
    const auto record = reader.Next();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), 3u);
    EXPECT_EQ((*record)[1].Line, 2u);
    EXPECT_EQ((*record)[1].Column, 2u);
    EXPECT_EQ((*record)[2].Line, 3u);
    EXPECT_EQ((*record)[2].Column, 3u);
}

} // namespace
