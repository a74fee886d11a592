#include "graphics/lighting/light_fan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Kestrova;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A fan of one light over the given occluders, built white and opaque.
struct FanCase {
    LightOccluders occluders;
    LightFan fan;

    FanCase() { occluders.reset(0, 0); }
    bool build(float x, float y, float radius, float direction = 0, float cone = 360, bool isCone = false) {
        fan.clearCandidates();
        if (!occluders.empty()) fan.gatherCandidates(occluders, x, y, radius);
        return fan.build(x, y, radius, direction, cone, isCone, 255, 255, 255, 255);
    }
    // The distance the ray nearest to this direction travels from (x, y).
    float reachToward(float x, float y, float angle) const {
        const LightRay* best = nullptr;
        float bestGap = 10;
        for (const LightRay& ray : fan.rays()) {
            const float gap = std::fabs(std::remainder(ray.angle - angle, 2 * kPi));
            if (gap < bestGap) bestGap = gap, best = &ray;
        }
        return best ? std::hypot(best->hitX - x, best->hitY - y) : -1;
    }
};

}  // namespace

TEST(LightFan, FullCircleHas73DirectionsAndClosesOnItself) {
    FanCase c;
    ASSERT_TRUE(c.build(50, 50, 30));
    ASSERT_EQ(c.fan.rays().size(), 73u);
    EXPECT_EQ(c.fan.rays().front().key, 0.0f);
    EXPECT_EQ(c.fan.rays().back().key, 6.2831855f);
    EXPECT_NEAR(c.fan.rays().back().hitX, 80, 1e-3);
    EXPECT_NEAR(c.fan.rays().back().hitY, 50, 1e-3);
    for (const LightRay& ray : c.fan.rays()) EXPECT_NEAR(std::hypot(ray.hitX - 50, ray.hitY - 50), 30, 1e-3);
    // The centre, one rim vertex per ray, and a triangle between each pair of neighbours.
    EXPECT_EQ(c.fan.vertices().size(), 74u);
    EXPECT_EQ(c.fan.indices().size(), 72u * 3);
    EXPECT_EQ(c.fan.indices()[3], 0);
    EXPECT_EQ(c.fan.indices()[4], 2);
    EXPECT_EQ(c.fan.indices()[5], 3);
    const SDL_Vertex& centre = c.fan.vertices()[0];
    EXPECT_EQ(centre.tex_coord.x, 0.5f);
    EXPECT_EQ(centre.tex_coord.y, 0.5f);
    const SDL_Vertex& east = c.fan.vertices()[1];
    EXPECT_NEAR(east.tex_coord.x, 1.0f, 1e-6);
    EXPECT_NEAR(east.tex_coord.y, 0.5f, 1e-6);
    EXPECT_NEAR(east.color.a, 1.0f, 1e-6);
}

TEST(LightFan, NinetyDegreeConeHas19DirectionsAroundItsCentreLine) {
    FanCase c;
    ASSERT_TRUE(c.build(0, 0, 10, 0, 90, true));
    ASSERT_EQ(c.fan.rays().size(), 19u);
    EXPECT_NEAR(std::remainder(c.fan.rays().front().angle, 2 * kPi), -kPi / 4, 1e-5);
    EXPECT_NEAR(std::remainder(c.fan.rays().back().angle, 2 * kPi), kPi / 4, 1e-5);
    for (const LightRay& ray : c.fan.rays()) EXPECT_GT(ray.hitX, 7.0f);  // all rays point along +x

    FanCase down;
    ASSERT_TRUE(down.build(0, 0, 10, 90, 90, true));
    for (const LightRay& ray : down.fan.rays()) EXPECT_GT(ray.hitY, 7.0f);
}

TEST(LightFan, CornersAndTangentsInReachAddThreeDirectionsEach) {
    FanCase c;
    ASSERT_TRUE(c.occluders.addSegment(10, -3, 10, 6));   // both ends in reach
    ASSERT_TRUE(c.occluders.addSegment(-5, 25, -5, 100));  // crosses the box, one end in reach
    ASSERT_TRUE(c.occluders.addCircle(-12, -12, 3));       // in reach
    ASSERT_TRUE(c.occluders.addSegment(200, 0, 210, 0));   // out of reach
    ASSERT_TRUE(c.build(0, 0, 30));
    EXPECT_EQ(c.fan.rays().size(), 73u + 6 + 3 + 6);
}

TEST(LightFan, SegmentCastsASharpShadowBehindIt) {
    FanCase c;
    ASSERT_TRUE(c.occluders.addSegment(10, -3, 10, 3));
    ASSERT_TRUE(c.build(0, 0, 40));
    EXPECT_NEAR(c.reachToward(0, 0, 0), 10, 1e-3);
    // Rays just past the segment's ends reach the full radius, rays just inside stop at it.
    const float edge = std::atan2(3.0f, 10.0f);
    EXPECT_NEAR(c.reachToward(0, 0, edge + 0.0005f), 40, 1e-3);
    EXPECT_NEAR(c.reachToward(0, 0, edge - 0.0005f), 10.0f / std::cos(edge - 0.0005f), 1e-3);
    EXPECT_NEAR(c.reachToward(0, 0, kPi), 40, 1e-3);
}

TEST(LightFan, LightInsideACircleIsCutToItsRim) {
    FanCase c;
    ASSERT_TRUE(c.occluders.addCircle(2, 0, 6));
    ASSERT_TRUE(c.build(0, 0, 50));
    EXPECT_EQ(c.fan.rays().size(), 73u);  // no tangents from inside
    EXPECT_NEAR(c.reachToward(0, 0, 0), 8, 1e-3);
    EXPECT_NEAR(c.reachToward(0, 0, kPi), 4, 1e-3);
}

TEST(LightFan, CircleOutsideShadowsBetweenItsTangents) {
    FanCase c;
    ASSERT_TRUE(c.occluders.addCircle(20, 0, 5));
    ASSERT_TRUE(c.build(0, 0, 60));
    EXPECT_NEAR(c.reachToward(0, 0, 0), 15, 1e-3);
    const float half = std::asin(5.0f / 20.0f);
    EXPECT_NEAR(c.reachToward(0, 0, half + 0.0005f), 60, 1e-3);
    EXPECT_LT(c.reachToward(0, 0, half - 0.0005f), 20);
}

TEST(LightFan, ConeKeepsOnlyCornersInsideAndSnapsThoseJustBeyondItsEdge) {
    FanCase outside;
    ASSERT_TRUE(outside.occluders.addSegment(-10, -1, -10, 1));  // behind the cone
    ASSERT_TRUE(outside.build(0, 0, 30, 0, 90, true));
    EXPECT_EQ(outside.fan.rays().size(), 19u);

    // One end 0.0003 radians beyond the far edge (+45 degrees): its three directions land on
    // the edge or are dropped, and merge there into the edge's own ray.
    FanCase beyond;
    const float a = kPi / 4 + 0.0003f;
    ASSERT_TRUE(beyond.occluders.addSegment(20 * std::cos(a), 20 * std::sin(a), 25, 5));
    ASSERT_TRUE(beyond.build(0, 0, 30, 0, 90, true));
    float widest = 0;
    for (const LightRay& ray : beyond.fan.rays()) widest = std::max(widest, ray.key);
    EXPECT_LE(widest, 90 * 0.017453292f);
    // The other end (25, 5) adds three; the one beyond the edge adds one, 0.0005 inside it.
    EXPECT_EQ(beyond.fan.rays().size(), 19u + 3 + 1);
}

TEST(LightFan, ParallelSegmentsAndHitsAtTheCentreNeverStopARay) {
    FanCase along;
    ASSERT_TRUE(along.occluders.addSegment(5, 0, 20, 0));  // lies on the ray at angle 0
    ASSERT_TRUE(along.build(0, 0, 30));
    EXPECT_NEAR(along.fan.rays().front().hitX, 30, 1e-3);

    FanCase through;
    ASSERT_TRUE(through.occluders.addSegment(0, -10, 0, 10));  // through the centre
    ASSERT_TRUE(through.build(0, 0, 30));
    EXPECT_NEAR(through.reachToward(0, 0, 0), 30, 1e-3);
    EXPECT_NEAR(through.reachToward(0, 0, kPi), 30, 1e-3);
}

TEST(LightFan, NormalisesAnglesIntoOneTurn) {
    EXPECT_EQ(normaliseLightAngle(1.0f), 1.0f);
    EXPECT_NEAR(normaliseLightAngle(-kPi / 2), 3 * kPi / 2, 1e-6);
    EXPECT_NEAR(normaliseLightAngle(7.0f), 7.0f - 6.2831855f, 1e-6);
}
