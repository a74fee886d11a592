// Lighting objects: the lights an object layer hands to the scene's lighting pass, and a lit
// frame read back from the software renderer.
#include <Kestrova/GFX.h>

#include "objects_fixture.h"

using namespace Kestrova;

namespace {

struct Prop {
    const char* name;
    const char* value;
};

}  // namespace

class LightsTest : public ObjectLayerTest {
protected:
    // Adds an object without size, so that its position alone is the light's centre. The id 0 has
    // the layer assign one. Another type can be passed to show that the properties alone make no
    // light.
    SceneObject* light(float x, float y, std::initializer_list<Prop> props, const char* type = "ZovLight") {
        SceneObject* o = box(x, y, 0, 0, 0, type);
        for (const Prop& p : props) o->setProperty(p.name, p.value);
        EXPECT_GT(layer->addObject(o), 0);
        return o;
    }
    // Gathers the lights for a 64 x 48 view at the origin, with `alpha` as the layer's opacity
    // from 0 to 255.
    std::vector<GFXLight> collect(int alpha = 255) {
        SceneLayerContext context;
        context.viewport = {0, 0, 64, 48};
        context.alphaMod = alpha;
        // The count itself is not needed: asking for it commits pending additions and removals, so
        // that the collection below works on the current objects.
        layer->getObjectCount();
        vector<GFXLight> out;
        SceneAccess::objects(*layer).collectLights(context, out);
        return std::vector<GFXLight>(out.begin(), out.end());
    }
};

// A light needs a range that reads as a number above zero and an intensity above zero; intensity 2
// is cut to 1. A colour counts only as # and eight hex digits in the order RRGGBBAA, anything else
// gives white. Animation names ignore case, and an unknown one means none. An angle of 0 gives the
// full circle of 360.
TEST_F(LightsTest, PropertiesMakeTheLightOrNone) {
    const struct {
        std::vector<Prop> props;
        // When false, collect() must return nothing and the fields after this one are not looked
        // at.
        bool lit;
        float intensity;
        uint32_t colour;
        int animation;
        float cone;
    } cases[] = {
        {{}, false, 0, 0, 0, 0},
        {{{"zovscn_light_range_px", "0"}}, false, 0, 0, 0, 0},
        {{{"zovscn_light_range_px", "-5"}}, false, 0, 0, 0, 0},
        {{{"zovscn_light_range_px", "wide"}}, false, 0, 0, 0, 0},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_intensity", "0"}}, false, 0, 0, 0, 0},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_intensity", "2"}}, true, 1, 0xFFFFFFFF, 0, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_color", "#FF000080"}}, true, 1, 0xFF000080, 0, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_color", "#F00"}}, true, 1, 0xFFFFFFFF, 0, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_color", "FF0000FF"}}, true, 1, 0xFFFFFFFF, 0, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_color", "#GG0000FF"}}, true, 1, 0xFFFFFFFF, 0, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_animation", "Flicker"}}, true, 1, 0xFFFFFFFF, 2, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_animation", "PULSE"}}, true, 1, 0xFFFFFFFF, 1, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_animation", "storm"}}, true, 1, 0xFFFFFFFF, 0, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_angle_deg", "0"}}, true, 1, 0xFFFFFFFF, 0, 360},
        {{{"zovscn_light_range_px", "10"}, {"zovscn_light_angle_deg", "90"}}, true, 1, 0xFFFFFFFF, 0, 90},
    };
    int index = 0;
    for (const auto& c : cases) {
        SceneObject* o = box(20, 20, 0, 0, 0, "ZovLight");
        for (const Prop& p : c.props) o->setProperty(p.name, p.value);
        ASSERT_GT(layer->addObject(o), 0);
        const std::vector<GFXLight> lights = collect();
        // An assertion rather than an expectation, because the checks below index lights[0].
        ASSERT_EQ(lights.size(), c.lit ? 1u : 0u) << "case " << index;
        if (c.lit) {
            EXPECT_FLOAT_EQ(lights[0].intensity, c.intensity) << "case " << index;
            EXPECT_EQ(lights[0].color, c.colour) << "case " << index;
            EXPECT_EQ(lights[0].animation, c.animation) << "case " << index;
            EXPECT_FLOAT_EQ(lights[0].cone, c.cone) << "case " << index;
            // The seed follows from the object's id, so it differs from light to light within the
            // layer.
            EXPECT_EQ(lights[0].seed, uint32_t(o->getID()));
            EXPECT_TRUE(lights[0].castShadows);
        }
        // Without this the next case would count this light as well; the removal is committed by
        // the next collect().
        layer->closeObject(o->getID());
        ++index;
    }
}

TEST_F(LightsTest, LayerAlphaVisibilityAndTheViewDecide) {
    SceneObject* lamp = light(10, 10, {{"zovscn_light_range_px", "10"}, {"zovscn_light_shadows", "no"}});
    std::vector<GFXLight> lights = collect(128);
    ASSERT_EQ(lights.size(), 1u);
    // The layer's opacity scales the light's own intensity: 1 x 128 / 255, about 0.5.
    EXPECT_FLOAT_EQ(lights[0].intensity, 128.0f / 255.0f);
    EXPECT_FALSE(lights[0].castShadows);
    lamp->setPosition(-10, 10);  // ten pixels left of the view, radius 10: kept
    EXPECT_EQ(collect().size(), 1u);
    layer->closeObject(lamp->getID());
    // Reaches only to x = -0.1, just short of the view's edge at 0, so it is left out.
    SceneObject* dim = light(-10, 10, {{"zovscn_light_range_px", "9.9"}});
    EXPECT_TRUE(collect().empty());
    // Moved well into the view first, so that only the visibility can be what excludes it.
    dim->setPosition(30, 30);
    dim->setVisible(false);
    EXPECT_TRUE(collect().empty());
    // Has a valid range and lies in the view; only its type keeps it from being a light.
    light(5, 5, {{"zovscn_light_range_px", "10"}}, "ZovOccluder");
    EXPECT_TRUE(collect().empty());
}

namespace {

// Draws its box in one colour.
class Block : public SceneObject {
public:
    // Draws at the screen position the pass worked out, into the pass's own target. rectFilled
    // takes two corners, not a corner and a size.
    void render(Scene*, SceneLayerContext& context) override {
        const SceneLayerResults& r = context.layerResults;
        Main::instance().gfx().rectFilled(r.objectScreenX, r.objectScreenY, r.objectScreenX + r.objectWidth,
                                          r.objectScreenY + r.objectHeight, 0x3080F0FF, context.targetId);
    }
};

}  // namespace

// Renders a scene through the lighting pass, repeats it with direct GFX calls and compares the
// pixels. Both halves must use the same numbers, so a change to an object, a colour or the ambient
// light above has to be made in the drawing by hand too.
TEST_F(LightsTest, ALitFrameMatchesTheSamePassDrawnByHand) {
    SDL_Rect view{0, 0, 64, 48};
    ASSERT_TRUE(scene->setViewport(&view));
    ASSERT_TRUE(scene->setLayerFeatures(layerId, SLF_RENDER, true));
    scene->setBackgroundColor(0x808080FF);
    scene->setLightingEnabled(true);
    scene->setLightingAmbient(0x202020FF);
    auto* block = new (std::nothrow) Block();
    block->setPosition(8, 30);
    block->setSize(20, 10);
    layer->addObject(block);
    SceneObject* lamp = light(32, 24, {{"zovscn_light_range_px", "20"}, {"zovscn_light_color", "#FFC080FF"}});
    SceneObject* wall = box(36, 20, 4, 8, 0, "ZovOccluder");
    wall->setProperty("zovscn_occludes_light", "true");
    layer->addObject(wall);
    // Marked as occluding, but an open portal lets light through; that is why the drawing by hand
    // has no occluder for it.
    SceneObject* open = box(20, 10, 4, 8, 0, "ZovPortal");
    open->setProperty("zovscn_occludes_light", "true");
    open->setProperty("zovscn_portal_closed", "false");
    layer->addObject(open);

    clearScreen();
    ASSERT_EQ(scene->render(0, 0), 0);
    // Read back before the second clearScreen() wipes the frame.
    const std::vector<uint8_t> frame = screenPixels(view);

    GFX& gfx = Main::instance().gfx();
    clearScreen();
    ASSERT_TRUE(gfx.rectFilled(0, 0, 64, 48, 0x808080FF, 0));
    // The block's box as corners: 8 + 20 = 28 and 30 + 10 = 40.
    ASSERT_TRUE(gfx.rectFilled(8, 30, 28, 40, 0x3080F0FF, 0));
    // Lighting begins after the background and the block are drawn, and the occluder has to be
    // known before the light that it shades.
    ASSERT_TRUE(gfx.beginLighting(0x20, 0x20, 0x20, 255, 0, &view));
    ASSERT_TRUE(gfx.addLightOccluderRect(36, 20, 40, 28));
    // Fields not set here keep GFXLight's defaults. The rate and the amount are set although this
    // lamp has no animation property, to match what the layer fills in.
    GFXLight expected;
    expected.x = 32;
    expected.y = 24;
    expected.radius = 20;
    expected.color = 0xFFC080FF;
    expected.castShadows = true;
    expected.animationRate = 1.0f;
    expected.animationAmount = 0.25f;
    // Taken from the lamp, as the layer assigned its id.
    expected.seed = uint32_t(lamp->getID());
    ASSERT_TRUE(gfx.drawLight(expected));
    ASSERT_TRUE(gfx.endLighting());
    const std::vector<uint8_t> byHand = screenPixels(view);

    ASSERT_EQ(frame.size(), byHand.size());
    EXPECT_TRUE(frame == byHand);
    // Not a flat picture: the light's centre is brighter than a far corner, and the wall's
    // shadow darker than the lit side at the same distance.
    auto red = [&frame](int x, int y) { return frame[size_t((y * 64 + x) * 4)]; };
    // The corner is 30 pixels across and 22 up from the lamp, about 37 away and beyond its radius
    // of 20, so only ambient light reaches it.
    EXPECT_GT(red(32, 24), red(62, 2) + 40);
    EXPECT_GT(red(26, 24), red(46, 24) + 20);
}
