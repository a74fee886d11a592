// Velocity steps, boxes, the type filter and the shapes scenes share with physics.
#include <cmath>
#include <limits>

#include "physics_fixture.h"

namespace {

using Kestrova::Physics;
using Kestrova::SceneShapeData;
// Small, mostly stateless physics helpers are checked one at a time: velocity steps, box tests,
// the type filter, and the conversion of shapes between their own frame and the world. The later
// tests join these parts, first turning an attached shape into a world box and then testing
// objects and triggers, where boxes are compared before pixel centres are sampled. Boxes go in as
// minimum and maximum corners, while intersections come out as position and size. Tests that need
// scene objects use the fixture, which runs a kit; the others call the functions directly.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(VelocitySteps, ChangeVOnlyForUsableArgumentsAndTellWhetherItChanged) {
    enum Step { INTEGRATE, DAMP, CLAMP };
    // Integrating 1 with acceleration 2 over 0.5 gives 1 + 2 * 0.5 = 2. Damping is linear: 10 with
    // 0.5 over 1 gives 5, and a product of 1 or more stops at 0 instead of reversing the motion. A
    // negative limit, damping or time step leaves v as it was, whereas a limit of 0 brings it to
    // rest.
    const struct {
        Step step;
        float v, a, b;  // integrate: a, dt; damp: damping, dt; clamp: max speed
        // The returned flag tells whether v was altered, not whether the arguments were valid:
        // clamping 3 to a limit of 5 is a proper call and still reports false.
        bool changed;
        float after;
    } rows[] = {
        {INTEGRATE, 1.0f, 2.0f, 0.5f, true, 2.0f},    {INTEGRATE, 1.0f, 2.0f, 0.0f, false, 1.0f},
        {INTEGRATE, 1.0f, 0.0f, 1.0f, false, 1.0f},   {INTEGRATE, 1.0f, 2.0f, -1.0f, false, 1.0f},
        {INTEGRATE, 1.0f, kNaN, 1.0f, true, kNaN},    {DAMP, 10.0f, 0.5f, 1.0f, true, 5.0f},
        {DAMP, 10.0f, 2.0f, 0.5f, true, 0.0f},        {DAMP, 10.0f, 4.0f, 1.0f, true, 0.0f},
        {DAMP, 0.0f, 4.0f, 1.0f, false, 0.0f},        {DAMP, 10.0f, 0.0f, 1.0f, false, 10.0f},
        {DAMP, 10.0f, -1.0f, 1.0f, false, 10.0f},     {DAMP, 10.0f, 1.0f, -1.0f, false, 10.0f},
        {CLAMP, 7.0f, 5.0f, 0.0f, true, 5.0f},        {CLAMP, -7.0f, 5.0f, 0.0f, true, -5.0f},
        {CLAMP, 3.0f, 5.0f, 0.0f, false, 3.0f},       {CLAMP, 5.0f, 0.0f, 0.0f, true, 0.0f},
        {CLAMP, 0.0f, 0.0f, 0.0f, false, 0.0f},       {CLAMP, 3.0f, -1.0f, 0.0f, false, 3.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.step << " v=" << row.v << " " << row.a << " " << row.b);
        // The functions change their first argument in place, so each row works on a copy.
        float v = row.v;
        const bool changed = row.step == INTEGRATE ? Physics::integrateVelocity(v, row.a, row.b)
                             : row.step == DAMP    ? Physics::applyLinearDamping(v, row.a, row.b)
                                                   : Physics::clampVelocity(v, row.a);
        EXPECT_EQ(changed, row.changed);
        // NaN compares unequal even to itself, so the row that lets NaN through needs its own
        // check.
        if (std::isnan(row.after))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_EQ(v, row.after);
    }
    // -0 equals 0 in a comparison, so the table cannot tell the two apart; only the sign bit can.
    float v = -5.0f;
    ASSERT_TRUE(Physics::clampVelocity(v, 0.0f));
    EXPECT_TRUE(std::signbit(v)) << "a negative speed clamps to -0";
}

TEST(Boxes, MinEdgesBelongToTheBoxAndTouchingIsNoOverlap) {
    const Physics::AABB box{0.0f, 0.0f, 10.0f, 5.0f};
    EXPECT_TRUE(Physics::containsPoint(box, 0.0f, 0.0f));
    // The maximum edges are left out so that two boxes sharing an edge never both claim a point on
    // it.
    EXPECT_FALSE(Physics::containsPoint(box, 10.0f, 2.0f));
    EXPECT_FALSE(Physics::containsPoint(box, 2.0f, 5.0f));
    // With equal corners the half-open range is empty, so the box holds no point, not even its own
    // corner. It still counts as valid in the next check.
    EXPECT_FALSE(Physics::containsPoint({3.0f, 3.0f, 3.0f, 3.0f}, 3.0f, 3.0f));
    EXPECT_TRUE(Physics::isValidAABB({3.0f, 3.0f, 3.0f, 3.0f}));
    EXPECT_FALSE(Physics::isValidAABB({3.0f, 3.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(Physics::isValidAABB({0.0f, 0.0f, INFINITY, 1.0f}));

    // Filled with -1 so that a write during a failed test would be noticed.
    SDL_FRect out{-1.0f, -1.0f, -1.0f, -1.0f};
    // This box starts at x = 10, exactly where the other ends, and a shared edge has no area.
    EXPECT_FALSE(Physics::overlapsAABB(box, {10.0f, 0.0f, 20.0f, 5.0f}, &out));
    EXPECT_FALSE(Physics::overlapsAABB(box, {kNaN, 0.0f, 20.0f, 5.0f}, &out));
    EXPECT_EQ(out.x, -1.0f) << "no overlap leaves the output alone";
    // The overlap runs from max(0, 8) to min(10, 20) in x and from max(0, -2) to min(5, 1.5) in y,
    // which gives position (8, 0) and size 2 by 1.5.
    ASSERT_TRUE(Physics::overlapsAABB(box, {8.0f, -2.0f, 20.0f, 1.5f}, &out));
    EXPECT_EQ(out.x, 8.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.w, 2.0f);
    EXPECT_EQ(out.h, 1.5f);
    // The output is optional; a caller who wants only the answer passes null.
    EXPECT_TRUE(Physics::overlapsAABB(box, {9.5f, 4.5f, 20.0f, 9.0f}, nullptr));
}

TEST(TypeFilter, IncludeListsAdmitAndExcludeListsRefuse) {
    // The include list is the second argument and the exclude list the third. An empty include
    // list admits every type, whereas a filled one admits only its members.
    const Kestrova::vector<uint32_t> none, seven{7}, sevenAndNine{7, 9};
    EXPECT_TRUE(Physics::matchTypeHash(7, none, none));
    EXPECT_TRUE(Physics::matchTypeHash(7, sevenAndNine, none));
    EXPECT_FALSE(Physics::matchTypeHash(8, sevenAndNine, none));
    EXPECT_FALSE(Physics::matchTypeHash(7, none, seven));
    EXPECT_TRUE(Physics::matchTypeHash(9, none, seven));
    // When a type stands in both lists, exclusion wins.
    EXPECT_FALSE(Physics::matchTypeHash(7, seven, seven));
}

TEST(ShapeTransforms, WholeTurnsAndTinyAnglesAreNoRotation) {
    // 0.00005 degrees is below the limit for a rotation, while 0.0001, tested after the loop,
    // already counts as one.
    for (float degrees : {0.0f, 360.0f, -720.0f, 0.00005f}) {
        const Kestrova::ShapeTransform t = Kestrova::makeShapeTransform(3.0f, 4.0f, 10.0f, Kestrova::SST_RECTANGLE, degrees);
        EXPECT_FALSE(t.rotated) << degrees;
        // Compared exactly: a sine taken from 360 degrees could leave a tiny remainder, and points
        // of an unrotated shape would then drift. With exact 1 and 0 the mapping is plain
        // addition, 3 + 1 and 4 + 2.
        EXPECT_EQ(t.cosA, 1.0f);
        EXPECT_EQ(t.sinA, 0.0f);
        const SDL_FPoint world = Kestrova::shapeLocalToWorld(t, 1.0f, 2.0f);
        EXPECT_EQ(world.x, 4.0f);
        EXPECT_EQ(world.y, 6.0f);
    }
    EXPECT_TRUE(Kestrova::makeShapeTransform(0.0f, 0.0f, 0.0f, 0, 0.0001f).rotated);
}

TEST(ShapeTransforms, TileObjectsTurnAboutTheirBottomLeftCorner) {
    // The third argument is the object's height. For a tile it becomes the pivot's y, so the
    // corner at local (0, 32) is the one that stays in place.
    const Kestrova::ShapeTransform tile = Kestrova::makeShapeTransform(100.0f, 50.0f, 32.0f, Kestrova::SST_TILE, 90.0f);
    ASSERT_TRUE(tile.rotated);
    EXPECT_EQ(tile.pivotY, 32.0f);
    // The pivot itself must not move under rotation: it stays at (100, 50 + 32).
    const SDL_FPoint corner = Kestrova::shapeLocalToWorld(tile, 0.0f, 32.0f);
    EXPECT_FLOAT_EQ(corner.x, 100.0f);
    EXPECT_FLOAT_EQ(corner.y, 82.0f);
    // The top-left corner swings to the right of the pivot.
    const SDL_FPoint top = Kestrova::shapeLocalToWorld(tile, 0.0f, 0.0f);
    // Seen from the pivot the top-left corner is at (0, -32). A quarter turn takes that to (32,
    // 0), hence world (132, 82).
    EXPECT_NEAR(top.x, 132.0f, 1e-4);
    EXPECT_NEAR(top.y, 82.0f, 1e-4);
    // Converting back must undo both the turn and the shift, within rounding.
    const SDL_FPoint back = Kestrova::worldToShapeLocal(tile, top.x, top.y);
    EXPECT_NEAR(back.x, 0.0f, 1e-4);
    EXPECT_NEAR(back.y, 0.0f, 1e-4);
    const Kestrova::ShapeTransform plain = Kestrova::makeShapeTransform(100.0f, 50.0f, 32.0f, Kestrova::SST_RECTANGLE, 90.0f);
    EXPECT_EQ(plain.pivotY, 0.0f);
}

TEST(LocalShapes, EachKindContainsWhatItShould) {
    const Kestrova::vector<SDL_FPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Kestrova::vector<SDL_FPoint> line{{0, 0}, {10, 0}};
    const struct {
        const char* what;
        uint32_t kind;
        Kestrova::vector<SDL_FPoint> points;
        // A box whose minimum exceeds its maximum, such as {1, 1, 0, 0}, stands for unset;
        // polygons and polylines are decided by their points instead.
        Physics::AABB box;
        // The point is in the shape's own frame. For the ellipse with radii 10 and 5, (1, 1) gives
        // 0.81 + 0.64 = 1.45, above 1 and so outside, while the rim at exactly 1 is inside. A
        // polyline reaches 2 units around its ends as well, so x = 11.5 still touches a line
        // ending at 10.
        float x, y;
        bool inside;
    } rows[] = {
        {"rectangle min corner", Kestrova::SST_RECTANGLE, {}, {0, 0, 10, 10}, 0.0f, 0.0f, true},
        {"rectangle max edge", Kestrova::SST_RECTANGLE, {}, {0, 0, 10, 10}, 10.0f, 5.0f, false},
        {"tile object max edge", Kestrova::SST_TILE, {}, {0, 0, 10, 10}, 5.0f, 10.0f, false},
        {"ellipse centre", Kestrova::SST_ELLIPSE, {}, {0, 0, 20, 10}, 10.0f, 5.0f, true},
        {"ellipse rim", Kestrova::SST_ELLIPSE, {}, {0, 0, 20, 10}, 20.0f, 5.0f, true},
        {"ellipse corner", Kestrova::SST_ELLIPSE, {}, {0, 0, 20, 10}, 1.0f, 1.0f, false},
        {"ellipse of zero width", Kestrova::SST_ELLIPSE, {}, {5, 0, 5, 10}, 5.0f, 5.0f, false},
        {"point within 0.001", Kestrova::SST_POINT, {}, {4, 4, 4, 4}, 4.001f, 3.9995f, true},
        {"point beyond 0.001", Kestrova::SST_POINT, {}, {4, 4, 4, 4}, 4.002f, 4.0f, false},
        {"polygon inside", Kestrova::SST_POLYGON, square, {1, 1, 0, 0}, 5.0f, 5.0f, true},
        {"polygon outside", Kestrova::SST_POLYGON, square, {1, 1, 0, 0}, 11.0f, 5.0f, false},
        {"polygon of two points", Kestrova::SST_POLYGON, line, {1, 1, 0, 0}, 5.0f, 0.0f, false},
        {"polyline at 2", Kestrova::SST_POLYLINE, line, {1, 1, 0, 0}, 5.0f, 2.0f, true},
        {"polyline at 2.01", Kestrova::SST_POLYLINE, line, {1, 1, 0, 0}, 5.0f, 2.01f, false},
        {"polyline past its end", Kestrova::SST_POLYLINE, line, {1, 1, 0, 0}, 11.5f, 0.0f, true},
        {"polyline of one point", Kestrova::SST_POLYLINE, {{5, 5}}, {1, 1, 0, 0}, 5.0f, 5.0f, false},
        {"unknown kind", 6, {}, {0, 0, 10, 10}, 5.0f, 5.0f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const SceneShapeData s = sceneShape(row.kind, row.box, row.points);
        // The box is handed over separately from the shape, so a caller can supply bounds it has
        // already worked out.
        EXPECT_EQ(Kestrova::shapeContainsLocalPoint(s, row.box.minX, row.box.minY, row.box.maxX, row.box.maxY, row.x,
                                                    row.y),
                  row.inside);
    }
}

TEST_F(PhysicsTest, WorldBoxesOfAttachedShapes) {
    Kestrova::SceneObject& origin = object(0.0f, 0.0f, 40.0f, 40.0f);
    const Physics::AABB point = Kestrova::computeObjectShapeAABB(&origin, sceneShape(Kestrova::SST_POINT, {10, 20, 10, 20}));
    // The box of a point is widened by a little more than 0.001 on each side. That keeps positions
    // which the containment test accepts at 0.001 from being dropped by the box test beforehand.
    EXPECT_LT(point.minX, 9.999f);
    EXPECT_LT(point.minY, 19.999f);
    EXPECT_GT(point.maxX, 10.001f);
    EXPECT_GT(point.maxY, 20.001f);
    EXPECT_GT(point.minX, 9.998f);
    EXPECT_LT(point.maxY, 20.002f);

    Kestrova::SceneObject& placed = object(5.0f, 7.0f, 40.0f, 40.0f);
    // With neither a usable box nor points, the result shrinks to the object's own position.
    const Physics::AABB unset = Kestrova::computeObjectShapeAABB(&placed, sceneShape(Kestrova::SST_RECTANGLE, {1, 1, 0, 0}));
    EXPECT_EQ(unset.minX, 5.0f);
    EXPECT_EQ(unset.minY, 7.0f);
    EXPECT_EQ(unset.maxX, 5.0f);
    EXPECT_EQ(unset.maxY, 7.0f);

    // A box left unset is taken from the points; a polyline widens by its reach of 2.
    const Physics::AABB line = Kestrova::computeObjectShapeAABB(
        &placed, sceneShape(Kestrova::SST_POLYLINE, {1, 1, 0, 0}, {{0, 0}, {10, 4}}));
    EXPECT_FLOAT_EQ(line.minX, 3.0f);
    EXPECT_FLOAT_EQ(line.maxY, 13.0f);
    // The points span x 5..15 and y 7..11 in the world, so a reach of 2 gives 3..17 and 5..13. The
    // edge lies a hair further out still, so rounding cannot cut off a point exactly 2 away.
    EXPECT_LT(line.minX, 3.0f);

    Kestrova::SceneObject& turned = object(100.0f, 100.0f, 40.0f, 40.0f, Kestrova::SST_RECTANGLE, 90.0f);
    const Physics::AABB ellipse = Kestrova::computeObjectShapeAABB(&turned, sceneShape(Kestrova::SST_ELLIPSE, {0, 0, 20, 10}));
    // A quarter turn about (100, 100) sends local x to world y and local y to negative world x.
    // The 20 by 10 ellipse therefore covers x 90..100 and y 100..120.
    EXPECT_NEAR(ellipse.minX, 90.0f, 1e-3);
    EXPECT_NEAR(ellipse.minY, 100.0f, 1e-3);
    EXPECT_NEAR(ellipse.maxX, 100.0f, 1e-3);
    EXPECT_NEAR(ellipse.maxY, 120.0f, 1e-3);

    const Physics::AABB none = Kestrova::computeObjectShapeAABB(nullptr, sceneShape(Kestrova::SST_RECTANGLE, {1, 2, 3, 4}));
    // Without an owner there is no frame to place the shape in, so the result is zero and not the
    // shape's own numbers.
    EXPECT_EQ(none.minX, 0.0f);
    EXPECT_EQ(none.maxY, 0.0f);
}

TEST_F(PhysicsTest, ObjectOverlapsCompareBoxesThenSamplePixelCentres) {
    Kestrova::SceneObject& a = object(0.0f, 0.0f, 10.0f, 10.0f);
    // Shares only the square from 9.75 to 10 with the first object, too small to contain a pixel
    // centre that belongs to both.
    Kestrova::SceneObject& sliver = object(9.75f, 9.75f, 10.0f, 10.0f);
    Kestrova::SceneObject& apart = object(10.0f, 0.0f, 10.0f, 10.0f);
    SDL_FRect out{};
    EXPECT_TRUE(Physics::overlapsObject(&a, &sliver, Kestrova::PCM_BOX, &out));
    EXPECT_EQ(out.x, 9.75f);
    EXPECT_EQ(out.w, 0.25f);
    // The one pixel centre of the sliver's intersection, (9.5, 9.5), is outside the sliver.
    EXPECT_FALSE(Physics::overlapsObject(&a, &sliver, Kestrova::PCM_PIXEL, nullptr));
    EXPECT_FALSE(Physics::overlapsObject(&a, &apart, Kestrova::PCM_BOX, nullptr));
    EXPECT_FALSE(Physics::overlapsObject(&a, nullptr, Kestrova::PCM_BOX, nullptr));
    EXPECT_TRUE(Physics::overlapsObjectAABB(&a, &sliver, nullptr));
    EXPECT_TRUE(Physics::containsObjectPoint(&a, 0.0f, 0.0f));
    EXPECT_FALSE(Physics::containsObjectPoint(nullptr, 0.0f, 0.0f));
    Kestrova::SceneObject& b = object(5.0f, 5.0f, 10.0f, 10.0f);
    EXPECT_TRUE(Physics::overlapsObject(&a, &b, Kestrova::PCM_SHAPE, &out));
}

TEST_F(PhysicsTest, TriggersTestTheirOwnShapeInTheOwnersFrame) {
    Kestrova::SceneObject& owner = object(100.0f, 100.0f, 40.0f, 40.0f);
    // In the world this circle has centre (110, 110) and radius 10.
    const SceneShapeData circle = sceneShape(Kestrova::SST_ELLIPSE, {0, 0, 20, 20});
    // Boxes overlap in the circle's corner only: no sample lies in the circle.
    Kestrova::SceneObject& corner = object(117.0f, 117.0f, 10.0f, 10.0f);
    SDL_FRect out{};
    EXPECT_TRUE(Physics::overlapsObjectTrigger(&owner, circle, &corner, Kestrova::PCM_BOX, &out));
    EXPECT_FALSE(Physics::overlapsObjectTrigger(&owner, circle, &corner, Kestrova::PCM_SHAPE, &out));
    // Here the first sample, (114.5, 114.5), is about 6.4 from the centre and well inside.
    Kestrova::SceneObject& rim = object(114.0f, 114.0f, 10.0f, 10.0f);
    EXPECT_TRUE(Physics::overlapsObjectTrigger(&owner, circle, &rim, Kestrova::PCM_SHAPE, nullptr));

    // On an owner turned by 90 degrees a trigger along its top edge lies to the left of it.
    Kestrova::SceneObject& turned = object(100.0f, 100.0f, 40.0f, 40.0f, Kestrova::SST_RECTANGLE, 90.0f);
    // Turned with its owner, the strip covers x 96..100 and y 100..140. Unturned it would cover x
    // 100..140 and y 100..104, which would swap the two answers below.
    const SceneShapeData strip = sceneShape(Kestrova::SST_RECTANGLE, {0, 0, 40, 4});
    Kestrova::SceneObject& left = object(95.0f, 110.0f, 3.0f, 3.0f);
    Kestrova::SceneObject& above = object(110.0f, 100.0f, 3.0f, 3.0f);
    EXPECT_TRUE(Physics::overlapsObjectTrigger(&turned, strip, &left, Kestrova::PCM_SHAPE, nullptr));
    EXPECT_FALSE(Physics::overlapsObjectTrigger(&turned, strip, &above, Kestrova::PCM_BOX, nullptr));

    // The trigger's world box can be worked out once and passed in, instead of being rebuilt for
    // each object tested.
    const Physics::AABB box = Kestrova::computeObjectShapeAABB(&owner, circle);
    EXPECT_TRUE(Kestrova::overlapsTriggerShapeObject(&owner, circle, box, &rim, Kestrova::PCM_SHAPE, nullptr));
    // A maximum below the minimum makes the box invalid, and the test is refused even in box mode.
    EXPECT_FALSE(Kestrova::overlapsTriggerShapeObject(&owner, circle, {0, 0, -1, 0}, &rim, Kestrova::PCM_BOX, nullptr));
    EXPECT_FALSE(Physics::overlapsObjectTrigger(nullptr, circle, &rim, Kestrova::PCM_BOX, nullptr));
}

TEST_F(PhysicsTest, ResolveLeavesItsBoxAlone) {
    SDL_FRect box{1, 2, 3, 4};
    EXPECT_FALSE(physics->resolve(box, {0, 0, 10, 10}));
    EXPECT_EQ(box.x, 1.0f);
    EXPECT_EQ(box.h, 4.0f);
}

}  // namespace
