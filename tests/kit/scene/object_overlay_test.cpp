// Object debug overlays read back from the screen: which objects they cover, their colours,
// layer alpha, and shapes that draw nothing.
#include "scene/scene_access.h"
#include "scene/scene_object_pimpl.h"
#include "scene_fixture.h"

using namespace Kestrova;

// Places objects on a single layer, switches on one debug overlay, renders the scene and reads
// pixels back to see what was drawn. The tests add objects through one helper and sample the
// screen through two others, one for an exact colour and one for whether an area stayed black.
// Each sample clears and renders again, so an overlay changed between two samples takes effect in
// the second. Coordinates are small because the viewport is 64 by 48 and the scene is rendered at
// position 0, 0.
class ObjectOverlays : public SceneKitTest {
protected:
    void SetUp() override {
        SceneKitTest::SetUp();
        SDL_Rect viewport{0, 0, 64, 48};
        ASSERT_TRUE(scene->setViewport(&viewport));
        ASSERT_EQ(scene->createLayer("things", SLT_OBJECT, 1, 0, 0), 1);
        ASSERT_TRUE(scene->setLayerFeatures(1, SLF_RENDER, true));
    }

    // Sets up the object completely before adding it to layer 1. The returned pointer lets a test
    // change the object afterwards, and the tests do not delete it. A shape colour is given as a
    // property in the order red, green, blue, alpha, and without one the overlay picks the colour
    // by the object's type.
    SceneObject* add(const char* name, const char* type, float x, float y, float w, float h, uint32_t shape = SST_RECTANGLE,
                     const char* shapeColour = nullptr) {
        auto* object = new (std::nothrow) SceneObject();
        object->setName(name);
        object->setType(type);
        object->setPosition(x, y, true);
        object->setSize(w, h);
        SceneShapeData data;
        data.kind = shape;
        object->setShape(data);
        if (shapeColour) {
            EXPECT_TRUE(object->setProperty("zovscn_shape_color", shapeColour));
        }
        EXPECT_GT(scene->accessLayerObject(1)->addObject(object), 0);
        return object;
    }

    std::vector<uint8_t> drawnAt(int x, int y) {
        clearScreen();
        EXPECT_EQ(scene->render(0, 0), 0);
        return screenPixels(SDL_Rect{x, y, 1, 1});
    }

    // Whether anything but black lies in the area after a render.
    bool anythingIn(const SDL_Rect& area) {
        clearScreen();
        EXPECT_EQ(scene->render(0, 0), 0);
        const std::vector<uint8_t> pixels = screenPixels(area);
        // Pixels are four bytes each and the alpha byte is left out, because a cleared pixel is
        // already opaque.
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] || pixels[i + 1] || pixels[i + 2]) return true;
        return false;
    }
};

TEST_F(ObjectOverlays, ShapesAndBoxesTakeTheirColours) {
    add("crate", "", 4, 4, 10, 10);
    add("green", "", 20, 4, 10, 10, SST_RECTANGLE, "#00FF00FF");
    add("wall", "ZovOccluder", 36, 4, 10, 10);
    add("tinted wall", "ZovOccluder", 4, 24, 10, 10, SST_RECTANGLE, "#00FF00FF");
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_SHAPES, eSceneDebugObjectType(0x1F), true));
    struct Case {
        int x, y;
        std::vector<uint8_t> rgba;
    };
    // The samples lie on the left edges, for example x 4 and y 9 for the crate that starts at 4,
    // 4. The last one, 9, 9, is inside the crate and stays black, since shapes are drawn as
    // outlines. The tinted wall shows that an object's own colour wins over the occluder red.
    for (const Case& c : {Case{4, 9, {0x80, 0x80, 0x80, 255}}, Case{20, 9, {0, 255, 0, 255}},
                          Case{36, 9, {0xFF, 0x52, 0x52, 255}}, Case{4, 29, {0, 255, 0, 255}},
                          Case{9, 9, {0, 0, 0, 255}}})
        EXPECT_EQ(drawnAt(c.x, c.y), c.rgba) << c.x << "," << c.y;

    // Shapes are switched off first, because their outline runs through the same pixel that is
    // sampled for the bounds.
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_SHAPES, eSceneDebugObjectType(0x1F), false));
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_BOUNDS, SDOT_STANDARD, true));
    EXPECT_EQ(drawnAt(4, 9), (std::vector<uint8_t>{0, 255, 0, 255})) << "the bounds colour";
    EXPECT_EQ(drawnAt(36, 9), (std::vector<uint8_t>{0, 0, 0, 255})) << "occluders are not asked for";
}

TEST_F(ObjectOverlays, LayerAlphaScalesTheShapeColour) {
    add("red", "", 4, 4, 10, 10, SST_RECTANGLE, "#FF0000FF");
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_SHAPES, SDOT_STANDARD, true));
    ASSERT_TRUE(scene->setLayerAlphaMod(1, 128));
    const std::vector<uint8_t> pixel = drawnAt(4, 9);
    // Full red at layer alpha 128 over black gives 255 * 128 / 255 = 128, with 2 allowed for
    // rounding.
    EXPECT_NEAR(pixel[0], 128, 2);
    EXPECT_EQ(pixel[1], 0);
}

TEST_F(ObjectOverlays, NamesOnlyForTheKindsAskedAndNotForEmptyNames) {
    add("lamp", "ZovLight", 4, 4, 4, 4);
    add("crate", "", 4, 28, 4, 4);
    add("", "ZovLight", 36, 4, 4, 4);
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_NAMES, SDOT_LIGHT, true));
    // The lamp is at 4, 4, so its label starts at 6, 6. The three areas do not overlap, so one
    // label cannot be taken for another.
    EXPECT_TRUE(anythingIn(SDL_Rect{6, 6, 24, 12})) << "the light's label at its position plus 2";
    EXPECT_FALSE(anythingIn(SDL_Rect{6, 30, 24, 12})) << "standard objects are not asked for";
    EXPECT_FALSE(anythingIn(SDL_Rect{38, 6, 24, 12})) << "an empty name has no label";
}

TEST_F(ObjectOverlays, DegenerateShapesDrawNothing) {
    add("flat", "", 4, 4, 0, 10, SST_ELLIPSE);
    SceneObject* line = add("single", "", 30, 4, 0, 0);
    SceneShapeData onePoint;
    onePoint.kind = SST_POLYGON;
    onePoint.points.push_back({0, 0});
    // The shape is written straight into the object after it was added, which leaves a polygon
    // with a single point and so no line to draw.
    SceneAccess::object(*line).shape.kind = SST_POLYGON;
    SceneAccess::object(*line).shape.points = onePoint.points;
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_SHAPES, SDOT_STANDARD, true));
    EXPECT_FALSE(anythingIn(SDL_Rect{0, 0, 64, 48}));
    // Added after the whole viewport was found black, since this object does draw. The sample at x
    // 43 is 3 pixels right of its position, on the horizontal arm.
    SceneObject* spot = add("spot", "", 40, 30, 0, 0, SST_POINT);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(drawnAt(43, 30), (std::vector<uint8_t>{0x80, 0x80, 0x80, 255})) << "a point is a cross";
}

TEST_F(ObjectOverlays, EnabledTriggersAreBoxedInTheTriggerColour) {
    SceneObject* door = add("door", "", 10, 10, 8, 8);
    SceneObjectTrigger trigger;
    trigger.name = "near";
    trigger.shape.kind = SST_RECTANGLE;
    // Trigger boxes are relative to the object. With the door at 10, 10 this one runs from 6 to 22
    // on both axes.
    trigger.shape.aabb = {-4, -4, 12, 12};
    ASSERT_TRUE(door->addTrigger(trigger));
    trigger.name = "off";
    trigger.enabled = false;
    trigger.shape.aabb = {-8, 20, 0, 28};
    ASSERT_TRUE(door->addTrigger(trigger));
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_TRIGGERS, SDOT_STANDARD, true));
    ASSERT_TRUE(scene->setDebugOverlayColor(SDO_TRIGGERS, 0xFFFF00FFu));
    clearScreen();
    ASSERT_EQ(scene->render(0, 0), 0);
    EXPECT_EQ(screenPixels(SDL_Rect{6, 14, 1, 1}), (std::vector<uint8_t>{255, 255, 0, 255})) << "the left edge at x 6";
    // The disabled box would cover x 2 to 10 and y 30 to 38, so this area would catch it, while
    // the enabled box ends above it at y 22.
    EXPECT_FALSE(anythingIn(SDL_Rect{0, 31, 12, 10})) << "a disabled trigger draws no box";
}
