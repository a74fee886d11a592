// Scene objects as the scene types give them: geometry setters, refusals and world boxes.
#include <Kestrova/SceneObject.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kestrova;

// Takes one SceneObject through its setters without starting the kit, checking that refused values
// change nothing and accepted ones update the world box. The steps build on each other: box is a
// reference into the object's shape, so after the rotation it shows the new bounds without being
// fetched again.
TEST(SceneObjects, SettersRefuseWhatTheyCannotStoreAndKeepTheBoxCurrent) {
    std::unique_ptr<SceneObject> object(new (std::nothrow) SceneObject());
    object->setPosition(10, 20);
    ASSERT_TRUE(object->setSize(30, 40));
    EXPECT_FALSE(object->setSize(-1, 5));
    EXPECT_FALSE(object->setSize(NAN, 5));
    EXPECT_FALSE(object->setRotationDeg(INFINITY));
    object->setPosition(NAN, 0);
    EXPECT_EQ(object->getX(), 10.0f);
    const Physics::AABB& box = object->getShape().aabb;
    EXPECT_EQ(box.minX, 10.0f);
    EXPECT_EQ(box.maxY, 60.0f);
    EXPECT_TRUE(object->containsPoint(10, 20));
    // The right edge is outside: x runs from 10 up to but not including 10 + 30 = 40, while the
    // top-left corner counts as inside.
    EXPECT_FALSE(object->containsPoint(40, 20));

    // A quarter turn about the top-left corner swings the box to the left.
    ASSERT_TRUE(object->setRotationDeg(90));
    // The far corner offset (30, 40) turns to (-40, 30), so x spans 10 - 40 = -30 to 10 and y ends
    // at 20 + 30 = 50.
    EXPECT_NEAR(box.minX, -30.0f, 1e-4);
    EXPECT_NEAR(box.maxX, 10.0f, 1e-4);
    EXPECT_NEAR(box.maxY, 50.0f, 1e-4);

    SceneShapeData shape;
    shape.kind = SST_TILE;
    EXPECT_FALSE(object->setShape(shape));  // no tile id
    shape.kind = 6;
    EXPECT_FALSE(object->setShape(shape));
    shape.kind = SST_POLYGON;
    shape.points = {{0, 0}, {NAN, 1}};
    EXPECT_FALSE(object->setShape(shape));
    shape.kind = SST_POINT;
    ASSERT_TRUE(object->setShape(shape));
    EXPECT_EQ(object->getWidth(), 0.0f);
    // Giving a point a size turns it into a rectangle, and a height of zero is accepted.
    ASSERT_TRUE(object->setSize(4, 0));
    EXPECT_EQ(object->getShape().kind, uint32_t(SST_RECTANGLE));

    std::unique_ptr<SceneObject> other(new (std::nothrow) SceneObject());
    other->setPosition(-100, -100);
    ASSERT_TRUE(other->setSize(5, 5));
    SDL_FRect overlap{};
    EXPECT_FALSE(object->overlapsObject(other.get(), &overlap));
    EXPECT_FALSE(object->overlapsObject(nullptr, &overlap));
}
