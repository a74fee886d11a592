#pragma once
// A running kit per test with its physics module, and scene objects made to measure.
#include <Kestrova/Main.h>
#include <Kestrova/Physics.h>
#include <Kestrova/SceneObject.h>
#include <gtest/gtest.h>

#include <memory>

// A shape of that kind, box and points, as a trigger or an object's shape is given.
inline Kestrova::SceneShapeData sceneShape(uint32_t kind, Kestrova::Physics::AABB box,
                                           Kestrova::vector<SDL_FPoint> points = {}) {
    Kestrova::SceneShapeData s;
    s.kind = kind;
    s.aabb = box;
    s.points = std::move(points);
    return s;
}

class PhysicsTest : public testing::Test {
protected:
    void SetUp() override { physics = &Kestrova::Main::instance().physics(); }
    void TearDown() override {
        objects.clear();
        Kestrova::Main::terminate();
    }

    // An object of that place, size, rotation and shape kind; polygons and polylines take
    // their points.
    Kestrova::SceneObject& object(float x, float y, float w, float h, uint32_t kind = Kestrova::SST_RECTANGLE,
                                  float degrees = 0.0f, Kestrova::vector<SDL_FPoint> points = {}) {
        objects.emplace_back(new (std::nothrow) Kestrova::SceneObject());
        Kestrova::SceneObject& o = *objects.back();
        Kestrova::SceneShapeData shape;
        shape.kind = kind;
        shape.points = std::move(points);
        EXPECT_TRUE(o.setShape(shape));
        if (kind != Kestrova::SST_POINT) {
            EXPECT_TRUE(o.setSize(w, h));
        }
        EXPECT_TRUE(o.setRotationDeg(degrees));
        o.setPosition(x, y);
        return o;
    }

    Kestrova::Physics* physics = nullptr;
    std::vector<std::unique_ptr<Kestrova::SceneObject>> objects;
};
