/*
 * Checks LineReader, which reads a TextSource into lines split only at line feeds. Every case is
 * read with the text whole and in small pieces, so a line or its line feed may straddle two
 * pieces. Carriage returns stay in the line, and a last line without a line feed is still
 * returned. Empty input gives no lines. A line longer than the limit raises a DataFileError that
 * names its 1-based line number, while a line exactly at the limit is read.
 */
#include "data/ByteSource.h"
#include "data/DataFileError.h"
#include "data/LineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads lines until NextLine gives nullopt. Each view is copied into a string, so the result
// outlives the reader and source, which are local here.
std::vector<std::string> AllLines(std::string_view text, std::size_t pieceSize, std::size_t maxLength)
{
    TextSource source(text, pieceSize);
    LineReader reader(source, maxLength);
    std::vector<std::string> lines;
    while (const std::optional<std::string_view> line = reader.NextLine())
        lines.emplace_back(*line);
    return lines;
}

// One table row: input text and the lines expected from it.
struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const LinesCase& c, std::ostream* os)
{
    *os << c.name;
}

class Lines : public testing::TestWithParam<LinesCase> {};

// Whatever pieces the text arrives in.
TEST_P(Lines, AreSplitAtLineFeeds)
{
    // The limit of 100 is far above any line here, so only splitting is tested. Piece sizes 1 and
    // 3 cut lines at different offsets.
    for (const std::size_t pieceSize : {std::string::npos, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(pieceSize);
        EXPECT_EQ(AllLines(GetParam().text, pieceSize, 100), GetParam().lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lines,
    testing::Values(LinesCase{"Empty", "", {}},
                    LinesCase{"FinalLineFeed", "a,b\nc\n", {"a,b", "c"}},
                    LinesCase{"NoFinalLineFeed", "a\nbc", {"a", "bc"}},
                    LinesCase{"CarriageReturnsStay", "a\r\nb\r\n", {"a\r", "b\r"}},
                    LinesCase{"BlankLines", "\n\na\n", {"", "", "a"}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(LineReader, ALineLongerThanTheLimitIsRefusedWithItsNumber)
{
    const std::string text = "ok\n" + std::string(11, 'x') + "\n";
    for (const std::size_t pieceSize : {std::string::npos, std::size_t{4}}) {
        TextSource source(text, pieceSize);
        LineReader reader(source, 10);
        EXPECT_EQ(reader.NextLine(), std::optional<std::string_view>("ok"));
        try {
            reader.NextLine();
            ADD_FAILURE() << "a long line was accepted";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.Message(), "Line 2 is longer than 10 characters");
        }
    }
}

TEST(LineReader, ALineAtTheLimitIsRead)
{
    // Ten characters in pieces of 3, 3, 3 and 1, with no final line feed, are still one line at
    // the limit.
    EXPECT_EQ(AllLines(std::string(10, 'x'), 3, 10), std::vector<std::string>{std::string(10, 'x')});
}

} // namespace
