// The update and render passes: which layers run, the ambient lighting fill, the background,
// and the overlays drawn on top.
#include "scene_fixture.h"

#include <cmath>

using namespace Kestrova;

namespace {

class Frames : public SceneKitTest {
protected:
    // An object layer that draws nothing, covering the whole screen.
    int objectLayer(int id) {
        // The layer is created with size 0 x 0 and sized afterwards in pixels; its features are
        // then switched on so that render passes reach it.
        const int layer = scene->createLayer("o", SLT_OBJECT, id, 0, 0);
        scene->accessLayerObject(layer)->setSize(64, 48);
        EXPECT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
        return layer;
    }

    // Gives the screen a known opaque colour, so that a later read tells what a render pass
    // changed and what it left alone.
    static void fillScreen(uint8_t r, uint8_t g, uint8_t b) {
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer(), r, g, b, 255);
        SDL_RenderClear(renderer());
    }

    static std::vector<uint8_t> pixelAt(int x, int y) { return screenPixels(SDL_Rect{x, y, 1, 1}); }
};

}  // namespace

TEST_F(Frames, UpdateAndRenderChooseTheirLayersAndRefuseBadIds) {
    const int first = objectLayer(1);
    // ID 2 is left without a layer on purpose, for the update call below.
    const int quiet = objectLayer(3);
    // A layer at alpha 0 is passed over by render although SLF_RENDER is set, so its callback must
    // not run.
    ASSERT_TRUE(scene->setLayerAlphaMod(quiet, 0));
    int updates = 0, renders = 0, quietRenders = 0;
    scene->setLayerOnUpdateEnd(first, [&](const SceneLayerContext&) { ++updates; });
    // A render pass hands its callbacks the target it draws to and a delta time of 0.
    scene->setLayerOnRenderEnd(first, [&](const SceneLayerContext& c) {
        ++renders;
        EXPECT_EQ(c.targetId, 0);
        EXPECT_EQ(c.deltaTime, 0.0f);
    });
    scene->setLayerOnRenderEnd(quiet, [&](const SceneLayerContext&) { ++quietRenders; });
    // These three calls run layer 1 twice in all. An ID with no layer made on it, here 2, still
    // returns 0, while 4, above the highest layer made here, is refused with -1791.
    EXPECT_EQ(scene->update(0), 0);
    EXPECT_EQ(scene->update(-3), 0);
    EXPECT_EQ(scene->update(2), 0);
    EXPECT_EQ(scene->update(4), -1791);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(scene->render(1, 0), 0);
    EXPECT_EQ(scene->render(0, 0), 0);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(quietRenders, 0);
    // The second argument names the target. The two bad targets give different errors, and a bad
    // layer ID gives a third, so callers can tell the causes apart.
    EXPECT_EQ(scene->render(0, 0x10000001), -511);
    EXPECT_EQ(scene->render(0, 0x04000055), -1790);
    EXPECT_EQ(scene->render(9, 0), -1791);
    // Pausing is no error: update still returns 0, but the callback is not run and the count stays
    // at 2.
    ASSERT_TRUE(scene->setLayerFeatures(first, SLF_PAUSED, true));
    EXPECT_EQ(scene->update(0), 0);
    EXPECT_EQ(updates, 2);
}

TEST_F(Frames, DimAmbientLightModulatesTheViewportOnlyWhenAllLayersAreDrawn) {
    objectLayer(1);
    // Covers the left half of the 64-pixel screen, so the right half shows whether the light
    // spills over.
    SDL_Rect viewport{0, 0, 32, 48};
    ASSERT_TRUE(scene->setViewport(&viewport));
    scene->setLightingEnabled(true);
    fillScreen(200, 200, 200);
    ASSERT_EQ(scene->render(0, 0), 0);
    EXPECT_EQ(pixelAt(10, 10), (std::vector<uint8_t>{200, 200, 200, 255}));  // white ambient: no pass
    scene->setLightingAmbientIntensity(0.5f);
    scene->setLightingAmbient(0xFF8000FFu);
    ASSERT_EQ(scene->render(1, 0), 0);
    EXPECT_EQ(pixelAt(10, 10), (std::vector<uint8_t>{200, 200, 200, 255}));  // one layer only: no pass
    // The first fill still stands, as neither render before this one changed it; a pass that had
    // run by mistake would darken the result twice.
    ASSERT_EQ(scene->render(0, 0), 0);
    // (255, 128, 0) at half intensity is (128, 64, 0), multiplied onto 200.
    EXPECT_EQ(pixelAt(10, 10), (std::vector<uint8_t>{100, 50, 0, 255}));
    // Column 40 lies right of the 32-pixel viewport and keeps its colour.
    EXPECT_EQ(pixelAt(40, 10), (std::vector<uint8_t>{200, 200, 200, 255}));
    // NaN is ignored and the old value stays, while a number above the range is cut to 1.
    scene->setLightingAmbientIntensity(NAN);
    EXPECT_EQ(scene->getLightingAmbientIntensity(), 0.5f);
    scene->setLightingAmbientIntensity(7.0f);
    EXPECT_EQ(scene->getLightingAmbientIntensity(), 1.0f);
}

TEST_F(Frames, BackgroundGridAndDeadzoneAreDrawnInTheirColours) {
    // 8 x 6 cells of 8 pixels fill the screen. No cell is set, so the background shows between the
    // grid lines.
    const int layer = sheetTileLayer(1, 8, 6);
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    SDL_Rect viewport{0, 0, 64, 48};
    ASSERT_TRUE(scene->setViewport(&viewport));
    // Colours are given as 0xRRGGBBAA, so this one reads back as 0x20, 0x40, 0x60.
    ASSERT_TRUE(scene->setBackgroundColor(0x204060FFu));
    ASSERT_TRUE(scene->setDebugOverlay(SDO_GRID, true));
    ASSERT_TRUE(scene->setDebugOverlayColor(SDO_GRID, 0xFF0000FFu));
    ASSERT_TRUE(scene->setDebugOverlay(SDO_CAMERA, true));
    ASSERT_TRUE(scene->setDebugOverlayColor(SDO_CAMERA, 0x00FF00FFu));
    SceneCameraParams params;
    // Only the size matters for the check below: the frame is centred in the 64 x 48 viewport, at
    // (64 - 20) / 2 = 22 and (48 - 10) / 2 = 19.
    params.deadzone = {0, 0, 20, 10};
    ASSERT_TRUE(scene->setCameraParams(layer, params));
    ASSERT_TRUE(scene->setCameraMode(layer, SCM_DEADZONE));
    fillScreen(0, 0, 0);
    ASSERT_EQ(scene->render(0, 0), 0);
    // The point (3, 3) is inside a cell, (8, 3) on the line between the first two columns, and (3,
    // 16) on the line between the second and third rows.
    EXPECT_EQ(pixelAt(3, 3), (std::vector<uint8_t>{0x20, 0x40, 0x60, 255}));
    EXPECT_EQ(pixelAt(8, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(3, 16), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(22, 19), (std::vector<uint8_t>{0, 255, 0, 255}));  // the deadzone's top-left corner
    // The grid overlay stays switched on, but its colour now has alpha 0, so the background shows
    // where the line was.
    ASSERT_TRUE(scene->setDebugOverlayColor(SDO_GRID, 0));
    fillScreen(0, 0, 0);
    ASSERT_EQ(scene->render(0, 0), 0);
    EXPECT_EQ(pixelAt(8, 3), (std::vector<uint8_t>{0x20, 0x40, 0x60, 255}));
}
