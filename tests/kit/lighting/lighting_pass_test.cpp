/*
 * Draws small scenes through LightingPass on a 64 by 64 software renderer and judges them by the
 * pixels read back. A test usually fills the frame, opens a pass with an ambient colour, adds
 * occluders, draws lights and calls end(), which multiplies the lightmap onto the frame; occluders
 * must be added before the lights they are to shadow. Other tests check what the pass refuses,
 * that the renderer gets its state back, and which lights are drawn as a fan of rays, read from
 * lastFan().
 */
#include "graphics/lighting/lighting_pass.h"
#include "software_target.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Kestrova;

namespace {

// Handed to begin() as the target id and expected back from lightingTarget() while the pass is
// open.
constexpr int kScreen = 0x04000000;

class LightingPassTest : public testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // renderer.
    void SetUp() override { ASSERT_TRUE(target.ready()); }

    // Opens a pass with opaque ambient light. Without a rect the lightmap covers the whole target,
    // and the fixed default time keeps results repeatable.
    bool begin(uint8_t r, uint8_t g, uint8_t b, const SDL_Rect* rect = nullptr, uint64_t timeMs = 0) {
        return pass.begin(target.renderer, kScreen, target.width(), target.height(), rect, r, g, b, 255, timeMs);
    }

    // Fields not set here keep the defaults of GFXLight, which the tests then change one by one.
    // The colour is packed as red, green, blue, alpha from the top byte down: 0xFF0000FF is opaque
    // red.
    static GFXLight pointLight(float x, float y, float radius, uint32_t color = 0xFFFFFFFFu) {
        GFXLight light;
        light.x = x;
        light.y = y;
        light.radius = radius;
        light.color = color;
        return light;
    }

    // Members are destroyed bottom up: the pass gives its lightmap back while the renderer lives.
    SoftwareTarget target{64, 64};
    GlowCache glows;
    // Declared after glows because its constructor takes it, and members are initialised in
    // declaration order.
    LightingPass pass{glows};
};

// A snapshot of the renderer settings a pass has to change while it draws into its lightmap.
// Taking one before and one after and comparing them shows whether the pass put them back. The
// target is compared by pointer, so it must be the very same texture.
struct RendererState {
    SDL_Texture* target = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 colour[4] = {};
    bool clipEnabled = false;
    SDL_Rect clip{};

    static RendererState of(SDL_Renderer* renderer) {
        RendererState s;
        s.target = SDL_GetRenderTarget(renderer);
        SDL_GetRenderDrawBlendMode(renderer, &s.blend);
        SDL_GetRenderDrawColor(renderer, &s.colour[0], &s.colour[1], &s.colour[2], &s.colour[3]);
        s.clipEnabled = SDL_RenderClipEnabled(renderer);
        SDL_GetRenderClipRect(renderer, &s.clip);
        return s;
    }
    bool operator==(const RendererState& o) const {
        return target == o.target && blend == o.blend && std::equal(colour, colour + 4, o.colour) &&
               clipEnabled == o.clipEnabled && SDL_RectsEqual(&clip, &o.clip);
    }
};

}  // namespace

TEST_F(LightingPassTest, OnePassAtATime) {
    // Before the first begin() these calls must fail quietly and leave the pass able to open.
    EXPECT_FALSE(pass.end());
    EXPECT_FALSE(pass.addOccluderSegment(0, 0, 5, 5));
    EXPECT_FALSE(pass.drawLight(pointLight(5, 5, 5)));
    ASSERT_TRUE(begin(0, 0, 0));
    // A different ambient colour makes no difference: an open pass is neither replaced nor
    // restarted.
    EXPECT_FALSE(begin(255, 255, 255));
    // The first pass is still open and still works.
    EXPECT_TRUE(pass.isActive());
    EXPECT_EQ(pass.lightingTarget(), kScreen);
    EXPECT_TRUE(pass.addOccluderSegment(0, 0, 5, 5));
    EXPECT_TRUE(pass.drawLight(pointLight(5, 5, 5)));
    EXPECT_TRUE(pass.end());
    EXPECT_FALSE(pass.isActive());
    EXPECT_FALSE(pass.end());
    // Occluders belong to one pass.
    ASSERT_TRUE(begin(0, 0, 0));
    EXPECT_TRUE(pass.occluders().empty());
    EXPECT_TRUE(pass.end());
}

TEST_F(LightingPassTest, RectMustLieInsideTheScreen) {
    struct Case {
        SDL_Rect rect;
        bool opens;
    };
    // The far edge counts as well as the corner: a height of 5 from y = 60 ends at 65 and is
    // refused, while a width of 1 from x = 63 ends at 64 and just fits. Rectangles are refused
    // rather than clipped.
    for (const Case& c : {Case{{0, 0, 65, 64}, false}, Case{{-1, 0, 4, 4}, false}, Case{{0, 0, 0, 4}, false},
                          Case{{64, 0, 1, 1}, false}, Case{{10, 60, 4, 5}, false}, Case{{63, 0, 1, 1}, true},
                          Case{{8, 16, 32, 48}, true}}) {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h);
        const RendererState before = RendererState::of(target.renderer);
        ASSERT_EQ(begin(0, 0, 0, &c.rect), c.opens);
        if (c.opens) {
            EXPECT_EQ(pass.lightmapWidth(), c.rect.w);
            EXPECT_EQ(pass.lightmapHeight(), c.rect.h);
            EXPECT_TRUE(pass.end());
        }
        // Holds for both outcomes: a refused begin() must not leave the renderer half switched
        // over, and a completed pass must restore it.
        EXPECT_TRUE(RendererState::of(target.renderer) == before);
    }
    // A screen without width and a missing renderer are refused too.
    EXPECT_FALSE(pass.begin(target.renderer, kScreen, 0, 64, nullptr, 0, 0, 0, 255, 0));
    EXPECT_FALSE(pass.begin(nullptr, kScreen, 64, 64, nullptr, 0, 0, 0, 255, 0));
}

// White ambient multiplies each channel by one, so even a rounding error of a single step would
// show up as a changed pixel.
TEST_F(LightingPassTest, WhiteAmbientLeavesTheFrameUnchanged) {
    // A frame with every byte value in it.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The casts wrap around, so the red value 63 * 4 + 63 = 315 is stored as 59.
            SDL_SetRenderDrawColor(target.renderer, uint8_t(x * 4 + y), uint8_t(255 - y * 4), uint8_t(x * y), 255);
            SDL_RenderPoint(target.renderer, float(x), float(y));
        }
    // The test owns the surfaces it reads back and has to destroy them itself.
    SDL_Surface* before = target.readBack();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(begin(255, 255, 255));
    ASSERT_TRUE(pass.end());
    SDL_Surface* after = target.readBack();
    ASSERT_NE(after, nullptr);
    // Differences are counted and checked once, so a broken blend gives one failure instead of up
    // to 4096.
    int changed = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            changed += !(SoftwareTarget::pixelOf(before, x, y) == SoftwareTarget::pixelOf(after, x, y));
    EXPECT_EQ(changed, 0);
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);
}

TEST_F(LightingPassTest, DarkAmbientKeepsOnlyWhatIsLit) {
    target.fill(200, 160, 100);
    ASSERT_TRUE(begin(0, 0, 0));
    ASSERT_TRUE(pass.drawLight(pointLight(20, 20, 12)));
    ASSERT_TRUE(pass.end());
    const Rgba lit = target.pixel(20, 20);
    // A small loss is allowed at the centre of the glow, where the light is close to full but need
    // not be exactly so.
    EXPECT_GE(lit.r, 195);
    EXPECT_GE(lit.g, 155);
    EXPECT_GE(lit.b, 95);
    EXPECT_EQ(target.pixel(50, 50), (Rgba{0, 0, 0, 255}));
    // 14 pixels below the centre, just past the radius of 12: the glow must end at its radius.
    EXPECT_EQ(target.pixel(20, 34), (Rgba{0, 0, 0, 255}));

    // A grey ambient keeps its share of the colour everywhere.
    target.fill(200, 160, 100);
    ASSERT_TRUE(begin(128, 128, 128));
    ASSERT_TRUE(pass.end());
    const Rgba dimmed = target.pixel(50, 50);
    // 200 * 128 / 255 is about 100.4, and 160 and 100 give about 80.3 and 50.2, hence the
    // tolerance of 1 for rounding.
    EXPECT_NEAR(dimmed.r, 100, 1);
    EXPECT_NEAR(dimmed.g, 80, 1);
    EXPECT_NEAR(dimmed.b, 50, 1);
}

TEST_F(LightingPassTest, ShadowFallsBehindAnOccluder) {
    // The same scene is drawn with and without shadows, so the second round proves that the
    // darkness in the first comes from the occluder.
    for (bool castShadows : {true, false}) {
        SCOPED_TRACE(castShadows);
        target.fill(255, 255, 255);
        ASSERT_TRUE(begin(0, 0, 0));
        ASSERT_TRUE(pass.addOccluderSegment(30, 28, 30, 36));
        GFXLight light = pointLight(20, 32, 40);
        light.castShadows = castShadows;
        ASSERT_TRUE(pass.drawLight(light));
        ASSERT_TRUE(pass.end());
        SDL_Surface* frame = target.readBack();
        ASSERT_NE(frame, nullptr);
        // Pixel centres count: 39.5 and 0.5 are both 19.5 away from the light at x = 20.
        const Rgba behind = SoftwareTarget::pixelOf(frame, 39, 32);  // as far from the light as `opposite`
        const Rgba opposite = SoftwareTarget::pixelOf(frame, 0, 32);
        // The line from the light to this pixel crosses x = 30 at about y = 39.6, clear of the
        // segment's end at 36.
        const Rgba beside = SoftwareTarget::pixelOf(frame, 36, 44);  // past the segment's end
        SDL_DestroySurface(frame);
        EXPECT_GT(opposite.r, 100);
        EXPECT_GT(beside.r, 60);
        // Without castShadows the occluder is still in the pass but must have no effect, so both
        // sides are equally bright up to rounding.
        if (castShadows)
            EXPECT_EQ(behind, (Rgba{0, 0, 0, 255}));
        else
            EXPECT_NEAR(behind.r, opposite.r, 3);
    }
}

// Lights and occluders are given in screen coordinates even when the lightmap starts elsewhere. If
// the offset of (10, 20) were left out or applied twice for one of them, the shadow would move
// away from the circle.
TEST_F(LightingPassTest, ShadowsStayInPlaceOnALightmapOfPartOfTheScreen) {
    target.fill(255, 255, 255);
    const SDL_Rect rect{10, 20, 40, 30};
    ASSERT_TRUE(begin(0, 0, 0, &rect));
    // The circle spans x = 32 to 38 on the light's own row, so the pixel at x = 45 lies straight
    // behind it and still within the radius of 30.
    ASSERT_TRUE(pass.addOccluderCircle(35, 35, 3));
    GFXLight light = pointLight(25, 35, 30);
    light.castShadows = true;
    ASSERT_TRUE(pass.drawLight(light));
    ASSERT_TRUE(pass.end());
    EXPECT_EQ(target.pixel(45, 35), (Rgba{0, 0, 0, 255}));  // behind the circle
    EXPECT_GT(target.pixel(25, 45).r, 100);                 // lit, below the light
    EXPECT_EQ(target.pixel(5, 35), (Rgba{255, 255, 255, 255}));  // outside the lightmap: untouched
}

TEST_F(LightingPassTest, RendererStateIsTheSameBeforeAndAfter) {
    SDL_Texture* offscreen =
        SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    ASSERT_NE(offscreen, nullptr);
    const SDL_Rect clip{3, 5, 40, 30};
    const SDL_Rect part{4, 4, 20, 20};
    struct Case {
        SDL_Texture* renderTarget;
        const SDL_Rect* clip;
        const SDL_Rect* rect;
        SDL_BlendMode blend;
    };
    // The cases mix both kinds of target with clip, partial lightmap and blend mode, so a setting
    // that is merely reset to a default instead of restored is caught.
    for (const Case& c :
         {Case{nullptr, nullptr, nullptr, SDL_BLENDMODE_BLEND}, Case{nullptr, &clip, &part, SDL_BLENDMODE_ADD},
          Case{offscreen, &clip, nullptr, SDL_BLENDMODE_NONE}, Case{offscreen, nullptr, &part, SDL_BLENDMODE_MOD}}) {
        SCOPED_TRACE(testing::Message() << (c.renderTarget ? "texture" : "window") << (c.clip ? " clipped" : "")
                                        << (c.rect ? " part" : ""));
        // The target is set first because SDL keeps a separate clip rectangle for each render
        // target.
        ASSERT_TRUE(SDL_SetRenderTarget(target.renderer, c.renderTarget));
        ASSERT_TRUE(SDL_SetRenderClipRect(target.renderer, c.clip));
        ASSERT_TRUE(SDL_SetRenderDrawBlendMode(target.renderer, c.blend));
        ASSERT_TRUE(SDL_SetRenderDrawColor(target.renderer, 1, 2, 3, 4));
        const RendererState before = RendererState::of(target.renderer);
        ASSERT_TRUE(begin(30, 30, 30, c.rect));
        ASSERT_TRUE(pass.addOccluderRect(10, 10, 14, 14));
        GFXLight light = pointLight(8, 8, 20);
        light.castShadows = true;
        ASSERT_TRUE(pass.drawLight(light));
        // The second light takes the cone path, so both a shadowed point light and a cone are
        // drawn before the state is compared.
        light.cone = 60;
        ASSERT_TRUE(pass.drawLight(light));
        ASSERT_TRUE(pass.end());
        EXPECT_TRUE(RendererState::of(target.renderer) == before);
    }
    // Back to the default target before its clip is cleared, since the clip set there by the
    // second case is still in force, and before the offscreen texture is destroyed.
    SDL_SetRenderTarget(target.renderer, nullptr);
    SDL_SetRenderClipRect(target.renderer, nullptr);
    SDL_DestroyTexture(offscreen);
}

TEST_F(LightingPassTest, ReleaseEndsAnOpenPassAndGivesTheRendererBack) {
    SDL_SetRenderDrawColor(target.renderer, 9, 8, 7, 6);
    const RendererState before = RendererState::of(target.renderer);
    ASSERT_TRUE(begin(0, 0, 0));
    ASSERT_TRUE(pass.addOccluderCircle(5, 5, 2));
    // Called with the pass still open: release() must switch the renderer back itself, as no end()
    // will follow. The lightmap and the occluders go with it.
    pass.release();
    EXPECT_FALSE(pass.isActive());
    EXPECT_FALSE(pass.hasLightmap());
    EXPECT_TRUE(pass.occluders().empty());
    EXPECT_TRUE(RendererState::of(target.renderer) == before);
    EXPECT_FALSE(pass.end());
    // A released pass is not used up; the next begin() creates a new lightmap.
    EXPECT_TRUE(begin(0, 0, 0));
    EXPECT_TRUE(pass.end());
}

TEST_F(LightingPassTest, RefusesInvalidLightsAndKeepsThePassOpen) {
    ASSERT_TRUE(begin(0, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Starts from a valid light each time and changes what the case is about, so a refusal can be
    // traced to that change.
    const auto with = [&](auto change) {
        GFXLight light = pointLight(10, 10, 8);
        change(light);
        return light;
    };
    // Besides NaN and infinity this covers finite values out of range: 3e9 is too large for an int
    // coordinate, and animations run from 0 to 3. A NaN direction is refused here because the cone
    // of 90 makes the direction matter.
    const GFXLight refused[] = {
        with([&](GFXLight& l) { l.x = nan; }),
        with([&](GFXLight& l) { l.y = 3e9f; }),
        with([&](GFXLight& l) { l.radius = -1; }),
        with([&](GFXLight& l) { l.radius = 0; }),
        with([&](GFXLight& l) { l.cone = 0; }),
        with([&](GFXLight& l) { l.cone = inf; }),
        with([&](GFXLight& l) { l.intensity = -0.1f; }),
        with([&](GFXLight& l) { l.intensity = nan; }),
        with([&](GFXLight& l) { l.cone = 90, l.direction = nan; }),
        with([&](GFXLight& l) { l.animation = 4; }),
        with([&](GFXLight& l) { l.animation = -1; }),
        with([&](GFXLight& l) { l.animationRate = inf; }),
        with([&](GFXLight& l) { l.animationAmount = nan; }),
        with([&](GFXLight& l) { l.animationRadiusAmount = nan; }),
    };
    for (size_t i = 0; i < std::size(refused); ++i) EXPECT_FALSE(pass.drawLight(refused[i])) << "case " << i;
    // A point light's direction is never used.
    EXPECT_TRUE(pass.drawLight(with([&](GFXLight& l) { l.direction = nan; })));
    // A refused light must not close or spoil the pass it was meant for.
    EXPECT_TRUE(pass.isActive());
    EXPECT_TRUE(pass.end());
}

// Such lights are valid, so drawLight() returns true, unlike for the refused ones. The point light
// and the cone are both tried because they are drawn in different ways.
TEST_F(LightingPassTest, LightsWithoutAlphaOrIntensityDrawNothing) {
    target.fill(255, 255, 255);
    ASSERT_TRUE(begin(0, 0, 0));
    EXPECT_TRUE(pass.drawLight(pointLight(32, 32, 20, 0xFFFFFF00u)));
    GFXLight dark = pointLight(32, 32, 20);
    dark.intensity = 0;
    EXPECT_TRUE(pass.drawLight(dark));
    dark.cone = 45;
    EXPECT_TRUE(pass.drawLight(dark));
    ASSERT_TRUE(pass.end());
    EXPECT_EQ(target.pixel(32, 32), (Rgba{0, 0, 0, 255}));
    // No glow profile was made either, so these lights are dropped before the cache is asked for
    // one.
    EXPECT_EQ(glows.profileCount(), 0u);
}

TEST_F(LightingPassTest, PulseRunsFromDarkToFullAndTheColourFollows) {
    GFXLight light = pointLight(32, 32, 20, 0x0000FFFFu);
    light.animation = 1;
    light.animationRate = 1;  // seed 0: full at 250 ms, dark at 750 ms
    light.animationAmount = 1;
    light.secondaryColor = 0xFF0000FFu;
    // Runs one whole pass at the given time on a fresh white frame, so the pixel returned is the
    // light's own colour and nothing carries over from the call before.
    const auto centreAt = [&](uint64_t timeMs) {
        target.fill(255, 255, 255);
        EXPECT_TRUE(begin(0, 0, 0, nullptr, timeMs));
        EXPECT_TRUE(pass.drawLight(light));
        EXPECT_TRUE(pass.end());
        return target.pixel(32, 32);
    };
    // At the top of the pulse the factor is 1, which gives the light's main colour, blue, at full
    // intensity.
    const Rgba full = centreAt(250);
    EXPECT_EQ(full.r, 0);
    EXPECT_GE(full.b, 250);
    // The factor is 0 here and the amount is 1, so the intensity drops to nothing and the
    // secondary colour stays unseen.
    EXPECT_EQ(centreAt(750), (Rgba{0, 0, 0, 255}));
    // Without dimming the intensity stays while the colour reaches the secondary one.
    light.animationAmount = 0;
    // The factor is 0 again, but an amount of 0 takes the dimming away, leaving pure red.
    const Rgba secondary = centreAt(750);
    EXPECT_GE(secondary.r, 250);
    EXPECT_EQ(secondary.b, 0);
}

TEST_F(LightingPassTest, ConeLightsOnlyLightTheirOpening) {
    target.fill(255, 255, 255);
    ASSERT_TRUE(begin(0, 0, 0));
    GFXLight light = pointLight(32, 32, 30);
    light.cone = 90;
    light.direction = 90;  // towards +y, down the screen
    ASSERT_TRUE(pass.drawLight(light));
    ASSERT_TRUE(pass.end());
    // One ray every 5 degrees, both edges included: 90 / 5 + 1 = 19.
    EXPECT_EQ(pass.lastFan().rays().size(), 19u);
    EXPECT_GT(target.pixel(32, 45).r, 80);
    EXPECT_EQ(target.pixel(32, 19), (Rgba{0, 0, 0, 255}));
    // Straight to the side is 90 degrees off the centre line, well past the 45 degrees that the
    // cone opens each way.
    EXPECT_EQ(target.pixel(45, 32), (Rgba{0, 0, 0, 255}));
}

TEST_F(LightingPassTest, ShadowedPointLightWithNothingInReachIsAPlainGlow) {
    ASSERT_TRUE(begin(0, 0, 0));
    // The light at (10, 10) reaches no further than 18 on either axis, so this segment is out of
    // its reach.
    ASSERT_TRUE(pass.addOccluderSegment(60, 60, 63, 63));
    GFXLight light = pointLight(10, 10, 8);
    light.castShadows = true;
    ASSERT_TRUE(pass.drawLight(light));
    // An empty fan shows that the light was drawn as a glow, without casting rays.
    EXPECT_TRUE(pass.lastFan().vertices().empty());
    light.cone = 90;  // a cone is always a fan, here without shadows
    ASSERT_TRUE(pass.drawLight(light));
    EXPECT_EQ(pass.lastFan().rays().size(), 19u);
    EXPECT_TRUE(pass.end());
}

TEST_F(LightingPassTest, FanColourComesFromTheLightNotFromTheLastGlow) {
    target.fill(255, 255, 255);
    ASSERT_TRUE(begin(0, 0, 0));
    // A red glow leaves its tint on the shared glow texture ...
    ASSERT_TRUE(pass.drawLight(pointLight(10, 10, 6, 0xFF0000FFu)));
    // ... which the blue fan drawn with that texture must not take over.
    GFXLight blue = pointLight(40, 40, 16, 0x0000FFFFu);
    blue.cone = 120;
    ASSERT_TRUE(pass.drawLight(blue));
    ASSERT_TRUE(pass.end());
    // Four pixels to the right of the blue light's centre, inside its cone. Any red here would be
    // the tint left by the first light.
    const Rgba fan = target.pixel(44, 40);
    EXPECT_EQ(fan.r, 0);
    EXPECT_GT(fan.b, 100);
    EXPECT_GT(target.pixel(10, 10).r, 200);
}

// Where neighbouring triangles of a fan meet, the software renderer once lit pixels twice:
// bright dotted lines along the rays, most of all the close ones at corners and tangents.
// Brightness is measured against the same light drawn without shadows, a single quad, so
// that the steps of the falloff and the shadow edges do not count: along every ray of the
// shadowed light, no pixel may be clearly brighter than both its neighbours across the ray.
// The light is dim so that a doubled pixel cannot hide in saturation.
TEST_F(LightingPassTest, NoPixelAlongARayIsLitTwice) {
    // Draws the same scene with or without shadows and hands out the rays of the fan. The caller
    // owns the returned surface; null means that a step failed.
    auto litFrame = [&](bool castShadows, std::vector<LightRay>& rays) -> SDL_Surface* {
        target.fill(255, 255, 255);
        if (!begin(0, 0, 0)) return nullptr;
        // The results of these calls are not checked here; the ray count below shows that corners
        // and tangents took part.
        pass.addOccluderSegment(44, 18, 44, 28);
        pass.addOccluderRect(14, 40, 22, 46);
        pass.addOccluderCircle(20, 20, 3);
        // 0x60 is 96, so a pixel lit twice comes to 192 and still stays below 255.
        GFXLight light = pointLight(32, 32, 30, 0x606060FFu);
        light.castShadows = castShadows;
        const bool drawn = pass.drawLight(light);
        rays.assign(pass.lastFan().rays().begin(), pass.lastFan().rays().end());
        // end() comes first in the condition so that the pass is closed even if the light was not
        // drawn; otherwise the next begin() would be refused.
        return pass.end() && drawn ? target.readBack() : nullptr;
    };
    std::vector<LightRay> rays, none;
    SDL_Surface* shadowed = litFrame(true, rays);
    SDL_Surface* plain = litFrame(false, none);
    ASSERT_NE(shadowed, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_GT(rays.size(), 73u) << "corner and tangent rays are there";

    auto brightness = [](SDL_Surface* frame, float x, float y) {
        // Rounding down gives the pixel that contains the point, for one colour channel, which is
        // enough for a grey light on white.
        return int(SoftwareTarget::pixelOf(frame, int(std::floor(x)), int(std::floor(y))).r);
    };
    // How much brighter than the unshadowed light, never below 0 (shadows are darker).
    auto excess = [&](float x, float y) { return std::max(0, brightness(shadowed, x, y) - brightness(plain, x, y)); };
    int bright = 0;
    for (const LightRay& ray : rays) {
        const float dx = ray.hitX - 32.0f, dy = ray.hitY - 32.0f, length = std::hypot(dx, dy);
        // A unit vector along the ray; (-uy, ux) and (uy, -ux) then point across it to either
        // side.
        const float ux = dx / length, uy = dy / length;
        // From clear of the centre, where every triangle meets, to the rim.
        for (float t = 2.0f; t < length; t += 0.5f) {
            const float x = 32.0f + ux * t, y = 32.0f + uy * t;
            const int on = excess(x, y);
            // The brighter neighbour counts, so an area that is brighter on one side of the ray is
            // not taken for a line.
            const int beside = std::max(excess(x - uy * 1.5f, y + ux * 1.5f), excess(x + uy * 1.5f, y - ux * 1.5f));
            // Texture sampling differs a little between a fan and a quad; a second helping of
            // light is a large part of the light itself.
            if (on > beside + 3 && 4 * on > brightness(plain, x, y)) {
                ADD_FAILURE() << "ray at " << ray.angle << " rad, " << t << " px out: " << on
                              << " above the unshadowed light, beside it " << beside;
                ++bright;
                // One report per ray is enough to find it.
                break;
            }
        }
        // Stops after the sixth bad ray, since a general fault would otherwise flood the output.
        if (bright > 5) break;
    }
    SDL_DestroySurface(shadowed);
    SDL_DestroySurface(plain);
}
