// Glow and lighting through the kit's GFX module, on screens of the offscreen video driver
// with SDL's software renderer and on images.
#include <Kestrova/Config.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <SDL3/SDL.h>

#include "../core/kit_fixture.h"
#include "graphics/image/image_pimpl.h"
#include "software_target.h"

using namespace Kestrova;

namespace {

// Starts the kit and shows screen 0 at 64 x 48 on the software renderer, so each test can draw
// through GFX and read exact pixels back. Target 0 in the GFX calls below means this screen.
class KitGlowLighting : public KitTest {
protected:
    // The driver and size are chosen before show(). A failed assertion here keeps the test body
    // from running, so the tests can rely on a renderer.
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_EQ(screen().setDriver(CRD_SOFTWARE), 0);
        ASSERT_EQ(screen().setSize(64, 48), 0);
        ASSERT_EQ(screen().show(), 0);
        ASSERT_NE(renderer(), nullptr);
    }

    GFX& gfx() { return Main::instance().gfx(); }
    ConfigMgr& config() { return Main::instance().configMgr(); }
    ImageMgr& images() { return Main::instance().imageMgr(); }
    Screen& screen() { return *config().get(0); }
    SDL_Renderer* renderer() { return screen().getRenderer(); }

    // Leaves its colour behind as the renderer's draw colour, which matters to a test that checks
    // that colour later.
    void fill(uint8_t r, uint8_t g, uint8_t b) {
        SDL_SetRenderDrawColor(renderer(), r, g, b, 255);
        SDL_RenderClear(renderer());
    }
    // Reads back one pixel of the current render target. If the read fails, the result keeps
    // Rgba's initial values; destroying a null surface does nothing.
    Rgba pixel(int x, int y) {
        SDL_Rect one{x, y, 1, 1};
        SDL_Surface* read = SDL_RenderReadPixels(renderer(), &one);
        Rgba c;
        if (read) SDL_ReadSurfacePixel(read, 0, 0, &c.r, &c.g, &c.b, &c.a);
        SDL_DestroySurface(read);
        return c;
    }
    std::string report() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(gfx().info(0));
        return logText();
    }
    // Makes an image of one colour and returns its id. The surface handed over stays the helper's
    // own and is destroyed right after loading.
    int imageOf(const char* name, int w, int h, uint32_t argb) {
        SDL_Surface* s = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(s, nullptr, argb);
        const int id = images().loadFromSurface(s, name);
        SDL_DestroySurface(s);
        return id;
    }
};

}  // namespace

// Counts what GFX holds through its report. Glow and flash differ in hardness and so make two
// profiles. Textures go by profile and screen: glow and flash on the first screen and glow on the
// second make three.
TEST_F(KitGlowLighting, GlowAndFlashHaveTheirOwnProfilesAndEachScreenItsTexture) {
    const int second = config().create("second");
    ASSERT_GT(second, 0);
    // The second screen needs its own software driver and must be shown before anything can be
    // drawn on it.
    ASSERT_EQ(config().get(second)->setDriver(CRD_SOFTWARE), 0);
    ASSERT_EQ(config().get(second)->show(), 0);
    EXPECT_TRUE(gfx().drawGlow(20, 20, 10, 0xFFFFFFFFu, 1, 0));
    EXPECT_TRUE(gfx().drawFlash(20, 20, 10, 0xFFFFFFFFu, 1, 0));
    EXPECT_TRUE(gfx().drawGlow(5, 5, 3, 255, 255, 255, 255, 1, second));
    const std::string text = report();
    EXPECT_NE(text.find("Glow profiles: 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Glow textures: 3\n"), std::string::npos) << text;
}

// Uses the profile count to see which hardness was picked: a call that lands on a known hardness
// leaves the count as it is.
TEST_F(KitGlowLighting, RadialGlowPicksItsHardnessFromTheRadii) {
    // Inner 0 is the plain glow's profile; inner at or past outer the hardest.
    EXPECT_TRUE(gfx().drawGlow(20, 20, 10, 0xFFFFFFFFu, 1, 0));
    EXPECT_TRUE(gfx().drawRadialGlow(20, 20, 0, 10, 0xFFFFFFFFu, 1, 0));
    EXPECT_NE(report().find("Glow profiles: 1\n"), std::string::npos);
    // Inner 12 with outer 10 is accepted and shares its profile with inner 10, so these two calls
    // add just one.
    EXPECT_TRUE(gfx().drawRadialGlow(20, 20, 12, 10, 0xFFFFFFFFu, 1, 0));
    EXPECT_TRUE(gfx().drawRadialGlow(20, 20, 10, 10, 0xFFFFFFFFu, 1, 0));
    EXPECT_NE(report().find("Glow profiles: 2\n"), std::string::npos);
    // The hardest profile keeps full strength almost to the rim.
    fill(0, 0, 0);
    EXPECT_TRUE(gfx().drawRadialGlow(32, 24, 10, 10, 0xFFFFFFFFu, 1, 0));
    // This point is 8 of 10 pixels out, where a soft glow would already be far below 250.
    EXPECT_GE(pixel(32 + 8, 24).r, 250);

    // Refused: a negative inner radius, an outer radius of 0 and an infinite intensity.
    EXPECT_FALSE(gfx().drawRadialGlow(20, 20, -1, 10, 0xFFFFFFFFu, 1, 0));
    EXPECT_FALSE(gfx().drawRadialGlow(20, 20, 0, 0, 0xFFFFFFFFu, 1, 0));
    EXPECT_FALSE(gfx().drawRadialGlow(20, 20, 0, 10, 0xFFFFFFFFu, std::numeric_limits<float>::infinity(), 0));
}

// The target's id decides where a glow goes, and an id of another kind or one that names nothing
// makes the call return false.
TEST_F(KitGlowLighting, GlowTargetsMustExistAndBeScreensOrImages) {
    EXPECT_FALSE(gfx().drawGlow(5, 5, 4, 0xFFFFFFFFu, 1, 0x12000000));  // a cursor id
    EXPECT_FALSE(gfx().drawGlow(5, 5, 4, 0xFFFFFFFFu, 1, 0x04000F00));  // no such screen
    EXPECT_FALSE(gfx().drawGlow(5, 5, 4, 0xFFFFFFFFu, 1, 0x10000F00));  // no such image
    EXPECT_FALSE(gfx().drawGlowImage(0x10000F00, 5, 5, 1, 0xFFFFFFFFu, 1, 0));
    // Nothing to draw succeeds even before the target is looked at.
    EXPECT_TRUE(gfx().drawGlow(5, 5, 4, 0xFFFFFF00u, 1, 0x12000000));
}

// A glow drawn into an image changes its surface by software, and the textures made from that
// surface have to follow.
TEST_F(KitGlowLighting, GlowIntoAnImageAddsLightAndMarksItDirty) {
    const int id = imageOf("canvas", 32, 32, 0xFF000000);
    ASSERT_GT(id, 0);
    Image& image = *images().get(id);
    // Builds the screen texture before the glow, so the later render must refresh an existing
    // texture rather than make a new one from the changed surface.
    ASSERT_EQ(image.optimize(0), 0);
    // Green 200 at intensity 0.5 adds about 100 at the centre. The corner sampled at (2, 2) is
    // nearly 20 pixels away, well past the radius of 8.
    ASSERT_TRUE(gfx().drawGlow(16, 16, 8, 0, 200, 0, 255, 0.5f, id));
    Rgba centre, corner;
    SDL_ReadSurfacePixel(image.getSurface(), 16, 16, &centre.r, &centre.g, &centre.b, &centre.a);
    SDL_ReadSurfacePixel(image.getSurface(), 2, 2, &corner.r, &corner.g, &corner.b, &corner.a);
    EXPECT_EQ(centre.r, 0);
    EXPECT_NEAR(centre.g, 100, 3);
    EXPECT_EQ(corner, (Rgba{0, 0, 0, 255}));
    // The screen texture takes the new pixels at its next draw.
    fill(0, 0, 0);
    ASSERT_EQ(image.render(0), 0);
    EXPECT_NEAR(pixel(16, 16).g, 100, 3);
}

// Drawing an image as a glow needs its own tint, alpha and additive blending for a moment. The
// test sets each of the image's settings to something else first and checks that all of them
// return, including how the blending came about.
TEST_F(KitGlowLighting, GlowImageAddsTheImageAndGivesItsSettingsBack) {
    const int id = imageOf("spark", 8, 8, 0xFF808080);
    ASSERT_GT(id, 0);
    Image& image = *images().get(id);
    ASSERT_TRUE(image.setBlendMode(0));
    ASSERT_TRUE(image.setAlphaMod(200));  // blends because of its alpha only
    ASSERT_TRUE(image.setColorMod(10, 20, 30));
    // Sets the surface's own colour factors apart from the image's 10, 20, 30, so that the two are
    // checked separately and restoring one from the other would fail.
    SDL_SetSurfaceColorMod(image.getSurface(), 1, 2, 3);
    // Reads the private fields because the control value also has to survive: it records where the
    // blending came from, which the blend mode alone does not tell.
    const uint8_t blendBefore = imagePart(image).blendMode, controlBefore = imagePart(image).blendControl;

    fill(50, 50, 50);
    ASSERT_TRUE(gfx().drawGlowImage(id, 32, 24, 2, 255, 0, 255, 255, 1, 0));
    // The lit sample lies up and left of the point (32, 24), so the image has to reach to both
    // sides of the point instead of starting there.
    const Rgba inside = pixel(30, 22), outside = pixel(4, 4);
    // The image's grey 0x80 is 128, which the tint passes in red and blue and blocks in green, so
    // 50 becomes 178 in two channels and stays 50 in the third.
    EXPECT_NEAR(inside.r, 50 + 128, 2);
    EXPECT_EQ(inside.g, 50);
    EXPECT_NEAR(inside.b, 50 + 128, 2);
    EXPECT_EQ(outside, (Rgba{50, 50, 50, 255}));

    const Image::PIMPL& after = imagePart(image);
    EXPECT_EQ(after.blendMode, blendBefore);
    EXPECT_EQ(after.blendControl, controlBefore);
    EXPECT_EQ(after.alphaMod, 200);
    uint8_t r = 0, g = 0, b = 0;
    image.getColorMod(r, g, b);
    EXPECT_EQ((Rgba{r, g, b, 0}), (Rgba{10, 20, 30, 0}));
    SDL_GetSurfaceColorMod(image.getSurface(), &r, &g, &b);
    EXPECT_EQ((Rgba{r, g, b, 0}), (Rgba{1, 2, 3, 0}));
    // Full alpha again stops the blending, as it would have without the glow.
    ASSERT_TRUE(image.setAlphaMod(255));
    // Had the glow left the blending marked as chosen by the caller, full alpha would not switch
    // it off here.
    EXPECT_EQ(image.getBlendMode(), SDL_BLENDMODE_NONE);

    // Drawn into another image, by software.
    const int into = imageOf("into", 16, 16, 0xFF000000);
    // Grey 128 at intensity 0.5 adds 64 of green to the black image, and the red factor of 0 keeps
    // red at 0.
    ASSERT_TRUE(gfx().drawGlowImage(id, 8, 8, 1, 0, 255, 0, 255, 0.5f, into));
    Rgba blit;
    SDL_ReadSurfacePixel(images().get(into)->getSurface(), 8, 8, &blit.r, &blit.g, &blit.b, &blit.a);
    EXPECT_EQ(blit.r, 0);
    EXPECT_NEAR(blit.g, 64, 2);
    EXPECT_EQ(image.getBlendMode(), SDL_BLENDMODE_NONE);
}

// The sprite is drawn at the point passed in, not at its own position, so that position must read
// 3, 4 afterwards. Its settings live on the sheet image, which is checked as well.
TEST_F(KitGlowLighting, GlowSpriteAddsItsFrameAtThePointAndLeavesTheSpriteAlone) {
    // A sheet of two 8 x 8 frames, handed over as a BMP file in memory.
    SDL_Surface* sheet = SDL_CreateSurface(16, 8, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(sheet, nullptr, 0xFF808080);
    SDL_IOStream* file = SDL_IOFromDynamicMem();
    // The false keeps the stream open, since its size and memory are still needed.
    ASSERT_TRUE(SDL_SaveBMP_IO(sheet, file, false));
    SDL_DestroySurface(sheet);
    // After the save the stream stands at the end of what was written, so its position is the size
    // of the file.
    const Sint64 size = SDL_TellIO(file);
    // This memory belongs to the stream and goes away with it, so the stream is closed only after
    // the sprite has been loaded.
    const void* bytes = SDL_GetPointerProperty(SDL_GetIOProperties(file), SDL_PROP_IOSTREAM_DYNAMIC_MEMORY_POINTER,
                                               nullptr);
    SpriteMgr& sprites = Main::instance().spriteMgr();
    const int id = sprites.loadFromBuffer(bytes, int(size), "spark", 8, 8);
    SDL_CloseIO(file);
    ASSERT_GT(id, 0);
    Sprite& sprite = *sprites.get(id);
    ASSERT_TRUE(sprite.setPosition(3, 4, true));
    Image& sheetImage = *images().get(sprite.getImage());
    ASSERT_TRUE(sheetImage.setColorMod(10, 20, 30));
    const uint8_t blendBefore = sheetImage.getBlendMode(), alphaBefore = sheetImage.getAlphaMod();

    fill(50, 50, 50);
    ASSERT_TRUE(gfx().drawGlowSprite(id, 32, 24, 2, 0, 255, 255, 255, 0.5f, 0));
    const Rgba lit = pixel(36, 28);
    // Grey 128 at intensity 0.5 adds 64 to green. The tint has no red, so red keeps the
    // background's 50.
    EXPECT_EQ(lit.r, 50);
    EXPECT_NEAR(lit.g, 50 + 64, 2);
    EXPECT_EQ(pixel(4, 4), (Rgba{50, 50, 50, 255}));

    EXPECT_EQ(sprite.getX(), 3);
    EXPECT_EQ(sprite.getY(), 4);
    uint8_t r = 0, g = 0, b = 0;
    sheetImage.getColorMod(r, g, b);
    EXPECT_EQ((Rgba{r, g, b, 0}), (Rgba{10, 20, 30, 0}));
    EXPECT_EQ(sheetImage.getBlendMode(), blendBefore);
    EXPECT_EQ(sheetImage.getAlphaMod(), alphaBefore);

    // An unknown sprite and a scale of 0 are refused, but at intensity 0 there is nothing to draw,
    // and the call succeeds even for the unknown sprite.
    EXPECT_FALSE(gfx().drawGlowSprite(0x14000F00, 32, 24, 1, 0xFFFFFFFFu, 1, 0));
    EXPECT_FALSE(gfx().drawGlowSprite(id, 32, 24, 0, 0xFFFFFFFFu, 1, 0));
    EXPECT_TRUE(gfx().drawGlowSprite(0x14000F00, 32, 24, 1, 0xFFFFFFFFu, 0, 0));
}

// A pass is opened with beginLighting, takes occluders and lights, and is applied by endLighting.
// In between it uses the screen's renderer, so target, clip, blend mode and draw colour must come
// back as they were.
TEST_F(KitGlowLighting, LightingRunsOnAScreenAndHandsItsRendererBack) {
    // Only existing screens can be lit: an image id and an unknown screen are refused, and so is
    // an area one pixel wider than the 64-pixel screen.
    EXPECT_FALSE(gfx().beginLighting(0, 0, 0, 255, 0x10000000, nullptr));
    EXPECT_FALSE(gfx().beginLighting(0, 0, 0, 255, 0x04000F00, nullptr));
    const SDL_Rect tooWide{0, 0, 65, 48};
    EXPECT_FALSE(gfx().beginLighting(0, 0, 0, 255, 0, &tooWide));

    const SDL_Rect clip{1, 2, 50, 40};
    SDL_SetRenderClipRect(renderer(), &clip);
    SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer(), 7, 8, 9, 10);
    fill(255, 255, 255);
    // fill() has just set the draw colour to white, so the colour to be checked later is set
    // again. Clearing ignores the clip, so the whole screen is white.
    SDL_SetRenderDrawColor(renderer(), 7, 8, 9, 10);

    // The smallest area, in the last column, where an offset that is one too large would fall off
    // the screen.
    const SDL_Rect corner{63, 0, 1, 1};
    ASSERT_TRUE(gfx().beginLighting(0, 0, 0, 255, 0, &corner));
    // Only one pass can be open at a time. The refused call must leave the first one intact, as
    // the occluder added next and the 1x1 lightmap show.
    EXPECT_FALSE(gfx().beginLighting(0, 0, 0, 255, 0, nullptr));
    EXPECT_TRUE(gfx().addLightOccluderCircle(10, 10, 2));
    std::string text = report();
    EXPECT_NE(text.find("Lighting active: yes\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Lightmap: 1x1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Occluders: 0 segments - 1 circles\n"), std::string::npos) << text;
    EXPECT_TRUE(gfx().endLighting());

    // No area means the whole screen. The black ambient light leaves white only where a light
    // reaches.
    ASSERT_TRUE(gfx().beginLighting(0, 0, 0, 255, 0, nullptr));
    // An upright wall at x 30 from y 20 to 28, between the light at (20, 24) and the dark sample
    // at (38, 24).
    ASSERT_TRUE(gfx().addLightOccluderSegment(30, 20, 30, 28));
    GFXLight light;
    light.x = 20;
    light.y = 24;
    light.radius = 30;
    light.castShadows = true;
    ASSERT_TRUE(gfx().drawLight(light));
    ASSERT_TRUE(gfx().endLighting());
    // The pass is already closed, so a second end is refused.
    EXPECT_FALSE(gfx().endLighting());

    // A null target is the window itself. The state is checked before any drawing, which could
    // change it and hide a setting that was not restored.
    EXPECT_EQ(SDL_GetRenderTarget(renderer()), nullptr);
    SDL_Rect clipAfter{};
    EXPECT_TRUE(SDL_RenderClipEnabled(renderer()));
    SDL_GetRenderClipRect(renderer(), &clipAfter);
    EXPECT_TRUE(SDL_RectsEqual(&clipAfter, &clip));
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer(), &blend);
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
    Rgba drawColour;
    SDL_GetRenderDrawColor(renderer(), &drawColour.r, &drawColour.g, &drawColour.b, &drawColour.a);
    EXPECT_EQ(drawColour, (Rgba{7, 8, 9, 10}));

    SDL_SetRenderClipRect(renderer(), nullptr);
    // 18 pixels from the light and so within its radius of 30: only the wall can make it black.
    // The sample at (11, 24) is 9 pixels away on the open side.
    EXPECT_EQ(pixel(38, 24), (Rgba{0, 0, 0, 255}));  // in the segment's shadow
    EXPECT_GT(pixel(11, 24).r, 90);                   // lit on the other side
    text = report();
    // The lightmap still shows in the report after the pass, now grown from 1x1 to the size of the
    // screen.
    EXPECT_NE(text.find("Lightmap: 64x48\n"), std::string::npos) << text;
}

// The screen is multiplied by the lightmap, so full white must give back each pixel exactly, with
// no loss from rounding.
TEST_F(KitGlowLighting, WhiteAmbientLeavesTheScreenUnchanged) {
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Each channel varies in its own way, so a shifted, swapped or darkened pixel would
            // differ. The largest values, 63 * 4 = 252 and 47 * 5 = 235, still fit a byte.
            SDL_SetRenderDrawColor(renderer(), uint8_t(x * 4), uint8_t(y * 5), uint8_t(x ^ y), 255);
            SDL_RenderPoint(renderer(), float(x), float(y));
        }
    SDL_Surface* before = SDL_RenderReadPixels(renderer(), nullptr);
    ASSERT_TRUE(gfx().beginLighting(255, 255, 255, 255, 0, nullptr));
    ASSERT_TRUE(gfx().endLighting());
    SDL_Surface* after = SDL_RenderReadPixels(renderer(), nullptr);
    ASSERT_TRUE(before && after);
    int changed = 0;
    // Compares without tolerance, since being off by one would darken the screen a little more
    // with every pass.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            changed += !(SoftwareTarget::pixelOf(before, x, y) == SoftwareTarget::pixelOf(after, x, y));
    EXPECT_EQ(changed, 0);
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);
}

// Textures and the lightmap belong to the renderer that made them, so they have to go when its
// screen closes, even in the middle of a pass.
TEST_F(KitGlowLighting, ClosingTheScreenEndsAnOpenPassAndDropsWhatWasBoundToItsRenderer) {
    // Puts a profile in the cache first; without it the count of 0 at the end would prove nothing.
    EXPECT_TRUE(gfx().drawGlow(5, 5, 3, 0xFFFFFFFFu, 1, 0));
    ASSERT_TRUE(gfx().beginLighting(0, 0, 0, 255, 0, nullptr));
    // Closes the screen with the pass still open; the close has to succeed and end the pass
    // itself.
    EXPECT_EQ(config().close(0), 0);
    const std::string text = report();
    EXPECT_NE(text.find("Lighting active: no\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Lightmap: none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Glow profiles: 0\n"), std::string::npos) << text;
    // No pass is left to end, so the call is refused rather than drawing on a renderer that is
    // gone.
    EXPECT_FALSE(gfx().endLighting());
}
