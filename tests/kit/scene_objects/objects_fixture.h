#pragma once
// A scene with one object layer, and helpers to make objects.
#include <Kestrova/Scene.h>
#include <Kestrova/SceneObject.h>

#include "../scene/scene_fixture.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_pimpl.h"

class ObjectLayerTest : public SceneKitTest {
protected:
    void SetUp() override {
        SceneKitTest::SetUp();
        layerId = scene->createLayer("things", Kestrova::SLT_OBJECT, 1, 0, 0);
        ASSERT_EQ(layerId, 1);
        layer = scene->accessLayerObject(layerId);
        ASSERT_NE(layer, nullptr);
    }

    // A rectangle; the layer's commit makes it visible to finds and queries.
    static Kestrova::SceneObject* box(float x, float y, float w, float h, int id = 0, const char* type = "") {
        auto* object = new (std::nothrow) Kestrova::SceneObject();
        object->setPosition(x, y);
        object->setSize(w, h);
        if (*type) object->setType(type);
        Kestrova::SceneAccess::object(*object).id = id;
        return object;
    }

    // Runs the scene's update with a logic step of `ms` milliseconds on the given layer.
    void step(int ms, int layer = 0) {
        Kestrova::SceneLayerContext context;
        context.layerId = layer == 0 ? layerId : layer;
        context.deltaTime = float(ms) / 1000.0f;
        Kestrova::SceneLayer* l = scene->accessLayerObject(context.layerId);
        Kestrova::SceneAccess::update(*l, scene, context);
        Kestrova::SceneAccess::objects(*static_cast<Kestrova::SceneLayerObject*>(l)).sweepRemovedObjects();
    }

    int layerId = 0;
    Kestrova::SceneLayerObject* layer = nullptr;
};
