/*
 * Checks the fixed cube path. It must open with a pen-up move, and every coordinate must be plus
 * or minus one. Its pen-down segments, each with its ends sorted so that drawing direction does
 * not matter, must be the twelve cube edges, each drawn once.
 */
#include "stimulus/CubeFigure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace {

using Corner = std::array<double, 3>;
using Edge = std::pair<Corner, Corner>;

Corner CornerOf(const TPathPoint& point) { return {point.X, point.Y, point.Z}; }

// The segments the pen draws, each with its ends in a fixed order.
std::multiset<Edge> DrawnEdges(const TCubePath& path)
{
    std::multiset<Edge> edges;
    // The first point only places the pen; segments start at the second point.
    Corner pen = CornerOf(path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
        const Corner next = CornerOf(path[i]);
        if (path[i].Pen)
            edges.insert(std::minmax(pen, next));
        pen = next;
    }
    return edges;
}

int DifferingCoordinates(const Edge& edge)
{
    int count = 0;
    for (size_t axis = 0; axis < 3; ++axis)
        count += edge.first[axis] != edge.second[axis];
    return count;
}

TEST(CubeFigure, StartsWithAMoveSoNoLineComesFromWhereThePenWas)
{
    EXPECT_FALSE(CubeFigure[0].Pen);
}

TEST(CubeFigure, EveryPointIsACornerOfTheUnitCube)
{
    for (const TPathPoint& point : CubeFigure)
        for (double coordinate : CornerOf(point))
            EXPECT_EQ(std::abs(coordinate), 1.0);
}

TEST(CubeFigure, DrawsEachOfTheTwelveEdgesExactlyOnce)
{
    const std::multiset<Edge> edges = DrawnEdges(CubeFigure);
    EXPECT_EQ(edges.size(), 12u);
    // Collapsing into a set catches repeats: twelve drawn segments with fewer distinct ones would
    // mean some edge was drawn twice.
    EXPECT_EQ(std::set<Edge>(edges.begin(), edges.end()).size(), 12u);
    for (const Edge& edge : edges)
        EXPECT_EQ(DifferingCoordinates(edge), 1) << "a segment that is not a cube edge";
}

} // namespace
