/*
 * Checks how RunOrder, ShuffledIndices and ShuffleLabel turn a protocol's rows into the order a
 * session runs them. Listed keeps the written order. Shuffled puts practice rows first in their
 * written order and shuffles the rest by a permutation that depends only on a label. The pinned,
 * uniformity and edge cases call ShuffledIndices directly, so the permutation itself is tested
 * apart from practice and block handling. The last test checks that ProtocolOrderName and
 * ProtocolOrderNamed read each other back.
 */
#include "protocol/ProtocolOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Rows named by their place, with practice rows where `practice` says.
std::vector<ProtocolRow> Rows(std::size_t count, const std::vector<std::size_t>& practice = {})
{
    // Rows are numbered from 1, so index 0 holds row 1.
    std::vector<ProtocolRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        rows[i].Row = static_cast<int32_t>(i + 1);
        // `practice` lists indices, not row numbers: {3} marks the fourth row.
        rows[i].Plan.Practice = std::find(practice.begin(), practice.end(), i) != practice.end();
    }
    return rows;
}

// Takes a copy and sorts it, so a stretch of a shuffled order can be compared as a set of indices.
std::vector<std::size_t> Sorted(std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Half-open: Range(0, 5) is 0 to 4, the identity order of five rows.
std::vector<std::size_t> Range(std::size_t from, std::size_t to)
{
    std::vector<std::size_t> range;
    for (std::size_t i = from; i < to; ++i)
        range.push_back(i);
    return range;
}

TEST(ListedOrder, IsTheWrittenOrderEvenWithPracticeRowsBetween)
{
    EXPECT_EQ(RunOrder(Rows(5, {3}), ProtocolOrder::Listed, "P01"), Range(0, 5));
}

TEST(ShuffledOrder, PutsThePracticeRowsFirstInTheirWrittenOrder)
{
    // The practice indices are given out of order as 5, 1, 6, yet they must lead as 1, 5, 6. The
    // other five fill places 3 to 7 in any order.
    const std::vector<std::size_t> order = RunOrder(Rows(8, {5, 1, 6}), ProtocolOrder::Shuffled, "P01");
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(std::vector<std::size_t>(order.begin(), order.begin() + 3), (std::vector<std::size_t>{1, 5, 6}));
    EXPECT_EQ(Sorted({order.begin() + 3, order.end()}), (std::vector<std::size_t>{0, 2, 3, 4, 7}));
}

TEST(ShuffledOrder, IsTheSameOnEveryStartAndOtherForAnotherParticipant)
{
    const std::vector<ProtocolRow> rows = Rows(12);
    const std::vector<std::size_t> first = RunOrder(rows, ProtocolOrder::Shuffled, "P01");
    EXPECT_EQ(RunOrder(rows, ProtocolOrder::Shuffled, "P01"), first);
    EXPECT_NE(RunOrder(rows, ProtocolOrder::Shuffled, "P02"), first);
    // Twelve rows shuffled for "P01" must not come out as the identity, so a shuffle that does
    // nothing fails here.
    EXPECT_NE(first, Range(0, 12));
}

TEST(ShuffledOrder, IsOtherForEachSessionOfOneParticipant)
{
    const std::vector<ProtocolRow> rows = Rows(12);
    // With no session the label is the participant alone, so a sessionless run keeps that
    // participant's order.
    EXPECT_EQ(ShuffleLabel("P01", std::nullopt), "P01");
    EXPECT_NE(RunOrder(rows, ProtocolOrder::Shuffled, ShuffleLabel("P01", "1")),
              RunOrder(rows, ProtocolOrder::Shuffled, ShuffleLabel("P01", "2")));
}

// Rows 0-9 in blocks a (0-3), b (4-7) and a again (8-9), row 5 practice.
std::vector<ProtocolRow> BlockRows()
{
    std::vector<ProtocolRow> rows = Rows(10, {5});
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].Block = (i >= 4 && i < 8) ? "b" : "a";
    return rows;
}

TEST(ShuffledOrder, KeepsEachBlocksRowsTogetherInTheOrderTheBlocksAreListed)
{
    const std::vector<std::size_t> order = RunOrder(BlockRows(), ProtocolOrder::Shuffled, "P01");
    ASSERT_EQ(order.size(), 10u);
    // Worked case: practice index 5 takes place 0. Block a, listed first, fills places 1 to 6 with
    // both of its stretches, 0 to 3 and 8 to 9, together. Block b's remaining indices 4, 6 and 7
    // take the last three places.
    EXPECT_EQ(order[0], 5u);
    EXPECT_EQ(Sorted({order.begin() + 1, order.begin() + 7}), (std::vector<std::size_t>{0, 1, 2, 3, 8, 9}));
    EXPECT_EQ(Sorted({order.begin() + 7, order.end()}), (std::vector<std::size_t>{4, 6, 7}));
}

TEST(ShuffledOrder, ShufflesWithinABlockAndOtherwisePerSession)
{
    // Over a few participants, block a's six rows must come in more than one order.
    std::set<std::vector<std::size_t>> seen;
    // Each label gives one whole order. More than one distinct order in the set shows that the
    // label reaches the shuffle inside the blocks.
    for (const char* participant : {"P01", "P02", "P03", "P04"})
        seen.insert(RunOrder(BlockRows(), ProtocolOrder::Shuffled, participant));
    EXPECT_GT(seen.size(), 1u);
}

TEST(ListedOrder, IgnoresBlocks)
{
    EXPECT_EQ(RunOrder(BlockRows(), ProtocolOrder::Listed, "P01"), Range(0, 10));
}

// A running study resumes from the orders its sessions started with, so the
// shuffle must never change with the machine, the compiler or a new version.
// These orders were worked out apart from this code, by the algorithm as
// documented in ProtocolOrder.h.
struct PinnedCase {
    const char* name;
    std::string label;
    std::vector<std::size_t> order;
};

void PrintTo(const PinnedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PinnedShuffle : public testing::TestWithParam<PinnedCase> {};

TEST_P(PinnedShuffle, NeverChanges)
{
    // Compares against a fixed permutation of ten indices for each label.
    EXPECT_EQ(ShuffledIndices(10, GetParam().label), GetParam().order);
}

// Each case's name becomes its test name. The non-ASCII label pins that such a label shuffles the
// same way everywhere too.
INSTANTIATE_TEST_SUITE_P(
    Labels, PinnedShuffle,
    testing::Values(PinnedCase{"P01", "P01", {6, 1, 3, 5, 4, 0, 9, 8, 2, 7}},
                    PinnedCase{"P02", "P02", {5, 6, 8, 9, 2, 7, 0, 1, 4, 3}},
                    PinnedCase{"NonAsciiLabel", "Würfel", {8, 0, 7, 2, 9, 1, 3, 6, 4, 5}}),
    [](const testing::TestParamInfo<PinnedCase>& info) { return std::string(info.param.name); });

// Over many participants every row lands in every place about equally often:
// a shuffle that is not uniform (such as swapping each place with any place
// rather than with one not yet settled) would show here.
TEST(ShuffledOrder, PutsEveryRowInEveryPlaceAboutEquallyOften)
{
    constexpr std::size_t Count = 5;
    // Twenty thousand shuffles of five places give an expected 4000 per row and place. The
    // tolerance of 250 is about six percent of that.
    constexpr int Participants = 20000;
    std::vector<std::vector<int>> seen(Count, std::vector<int>(Count, 0));
    for (int p = 0; p < Participants; ++p) {
        const std::vector<std::size_t> order = ShuffledIndices(Count, "P" + std::to_string(p));
        // Each order must be a permutation of 0 to Count-1 before it is counted.
        ASSERT_EQ(Sorted(order), Range(0, Count));
        for (std::size_t place = 0; place < Count; ++place)
            ++seen[order[place]][place];
    }
    for (std::size_t row = 0; row < Count; ++row) {
        for (std::size_t place = 0; place < Count; ++place)
            EXPECT_NEAR(seen[row][place], Participants / Count, 250) << "row " << row << " place " << place;
    }
}

struct EdgeCase {
    const char* name;
    std::size_t count;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShuffleEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(ShuffleEdge, StillGivesEveryIndexOnce)
{
    EXPECT_EQ(Sorted(ShuffledIndices(GetParam().count, "P01")), Range(0, GetParam().count));
}

// With zero or one rows there is a single possible order. A thousand rows checks that a long
// permutation neither repeats nor loses an index.
INSTANTIATE_TEST_SUITE_P(Counts, ShuffleEdge,
                         testing::Values(EdgeCase{"None", 0}, EdgeCase{"One", 1}, EdgeCase{"Two", 2},
                                         EdgeCase{"Thousand", 1000}),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST(ShuffledOrder, OfOnlyPracticeRowsIsTheWrittenOrder)
{
    // When every row is practice, nothing is left to shuffle.
    EXPECT_EQ(RunOrder(Rows(3, {0, 1, 2}), ProtocolOrder::Shuffled, "P01"), Range(0, 3));
}

TEST(ProtocolOrderNames, ReadBackAndRefuseOthers)
{
    for (const ProtocolOrder order : {ProtocolOrder::Listed, ProtocolOrder::Shuffled})
        EXPECT_EQ(ProtocolOrderNamed(ProtocolOrderName(order)), order);
    EXPECT_EQ(ProtocolOrderNamed("random"), std::nullopt);
    // Unknown names give nullopt. The check is case-sensitive: "Listed" is refused even though it
    // spells the enumerator.
    EXPECT_EQ(ProtocolOrderNamed("Listed"), std::nullopt);
}

} // namespace
