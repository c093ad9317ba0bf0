// Pieces of a page kept aside come back whole, in whatever order they are
// asked for, however large.
#include "cli/SectionSpool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Back(const SectionSpool& spool, const SectionSpool::Piece& piece)
{
    std::string text;
    spool.CopyOut(piece, [&text](std::string_view part) { text.append(part); });
    return text;
}

TEST(SectionSpool, GivesEachPieceBackWholeInAnyOrder)
{
    std::string large(700 * 1024, 'x'); // more than one read's worth
    for (std::size_t i = 0; i < large.size(); i += 4099)
        large[i] = static_cast<char>('a' + i % 26);
    const std::vector<std::string> texts = {"<section>first</section>\n", "", large, "last"};
    SectionSpool spool;
    std::vector<SectionSpool::Piece> pieces;
    for (const std::string& text : texts)
        pieces.push_back(spool.Append(text));
    for (std::size_t i = texts.size(); i-- > 0;)
        EXPECT_EQ(Back(spool, pieces[i]), texts[i]) << "piece " << i;
}

} // namespace
