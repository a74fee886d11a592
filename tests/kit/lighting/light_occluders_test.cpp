/*
 * Feeds shapes to LightOccluders and reads back the segments and circles it stores. The tests call
 * reset() first, which sets the origin and empties the lists, then add shapes and compare the
 * result exactly. Refused shapes must return false and leave the lists as they were.
 */
#include "graphics/lighting/light_occluders.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Kestrova;

namespace {

// Equality is exact and covers the order of the ends, so an edge stored the other way round fails.
struct Edge {
    float x1, y1, x2, y2;
    bool operator==(const Edge&) const = default;
};

std::vector<Edge> edgesOf(const LightOccluders& occluders) {
    std::vector<Edge> edges;
    for (const LightSegment& s : occluders.segments()) edges.push_back({s.x1, s.y1, s.x2, s.y2});
    return edges;
}

}  // namespace

TEST(LightOccluders, SegmentsAreStoredRelativeToTheOriginWithBoxAndDeltas) {
    LightOccluders occluders;
    occluders.reset(100, 50);
    ASSERT_TRUE(occluders.addSegment(130, 90, 110, 60));
    const LightSegment& s = occluders.segments().at(0);
    // With the origin at (100, 50), the end (130, 90) becomes (30, 40).
    EXPECT_EQ((Edge{s.x1, s.y1, s.x2, s.y2}), (Edge{30, 40, 10, 10}));
    EXPECT_EQ(s.minX, 10);
    EXPECT_EQ(s.maxX, 30);
    EXPECT_EQ(s.minY, 10);
    EXPECT_EQ(s.maxY, 40);
    // The deltas run from the first end to the second, 10 - 30 = -20, and keep their sign, while
    // the box is sorted.
    EXPECT_EQ(s.dx, -20);
    EXPECT_EQ(s.dy, -30);

    ASSERT_TRUE(occluders.addCircle(105, 55, 4));
    const LightCircle& c = occluders.circles().at(0);
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 5);
    EXPECT_EQ(c.radiusSquared, 16);
    EXPECT_EQ(c.minX, 1);
    EXPECT_EQ(c.maxY, 9);

    occluders.reset(0, 0);
    EXPECT_TRUE(occluders.empty());
}

TEST(LightOccluders, RefusesInvalidAndDegenerateShapes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LightOccluders occluders;
    occluders.reset(0, 0);
    EXPECT_FALSE(occluders.addSegment(5, 5, 5, 5));
    EXPECT_FALSE(occluders.addSegment(nan, 0, 1, 1));
    EXPECT_FALSE(occluders.addSegment(0, 0, inf, 1));
    // Each end fits an int by itself, but the width of 4e9 does not.
    EXPECT_FALSE(occluders.addSegment(-2.0e9f, 0, 2.0e9f, 0));  // the extent does not fit an int
    EXPECT_FALSE(occluders.addSegment(0, 0, 3.0e9f, 0));
    EXPECT_FALSE(occluders.addRect(0, 0, 0, 10));
    EXPECT_FALSE(occluders.addRect(0, 3, 10, 3));
    EXPECT_FALSE(occluders.addCircle(0, 0, 0));
    EXPECT_FALSE(occluders.addCircle(0, 0, -1));
    EXPECT_FALSE(occluders.addCircle(nan, 0, 1));
    EXPECT_TRUE(occluders.empty());
}

TEST(LightOccluders, RectangleAddsItsFourEdgesInOrderFromAnyCorners) {
    LightOccluders occluders;
    occluders.reset(0, 0);
    ASSERT_TRUE(occluders.addRect(10, 8, 2, 4));
    // The corners (10, 8) and (2, 4) are sorted first, so the edges start at the smallest corner
    // whichever pair is given.
    const std::vector<Edge> expected{{2, 4, 10, 4}, {10, 4, 10, 8}, {10, 8, 2, 8}, {2, 8, 2, 4}};
    EXPECT_EQ(edgesOf(occluders), expected);
}

TEST(LightOccluders, PolygonSkipsRepeatedVerticesAndNeedsThreeEdges) {
    LightOccluders occluders;
    occluders.reset(0, 0);
    const float xs[] = {0, 10, 10, 0};
    const float ys[] = {0, 0, 0, 10};
    // The second and third vertices are equal, so four vertices leave three edges, the last one
    // closing the outline.
    ASSERT_TRUE(occluders.addPolygon(xs, ys, 4));
    const std::vector<Edge> expected{{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}};
    EXPECT_EQ(edgesOf(occluders), expected);

    occluders.reset(0, 0);
    const float twoX[] = {0, 4, 4, 0};
    const float twoY[] = {0, 4, 4, 0};  // only (0,0)-(4,4) and back
    EXPECT_FALSE(occluders.addPolygon(twoX, twoY, 4));
    EXPECT_FALSE(occluders.addPolygon(xs, ys, 2));
    EXPECT_FALSE(occluders.addPolygon(nullptr, ys, 4));
    const float badX[] = {0, 10, std::numeric_limits<float>::quiet_NaN()};
    const float badY[] = {0, 0, 10};
    // The bad value sits in the last vertex, so the whole outline has to be checked before its
    // first edge is stored.
    EXPECT_FALSE(occluders.addPolygon(badX, badY, 3));
    EXPECT_TRUE(occluders.empty());  // refused before anything is added
}
