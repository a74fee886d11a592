/*
 * Checks radial glows from the falloff formula up to blended pixels. A hardness from 0 to 100
 * selects a square map of alpha values, which is built into a white surface with additive
 * blending. The cache shares one such profile per hardness and one texture per profile and
 * renderer, and the drawing calls tint and scale it. Because profiles are shared, a draw has to
 * leave its surface settings as they were.
 */
#include "graphics/glow/glow_alpha.h"
#include "graphics/glow/glow_cache.h"
#include "graphics/glow/glow_falloff.h"
#include "graphics/glow/glow_render.h"
#include "software_target.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Kestrova;

namespace {

// Loads the reference alpha bytes for one hardness, one byte per cell, row by row. A file that
// cannot be opened gives an empty vector, which the size check in the test turns into a failure.
std::vector<uint8_t> expectedFalloff(int hardness) {
    std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/lighting/falloff_" + std::to_string(hardness) + ".bin",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the row before the column, unlike the x, y order of the pixel helpers. The pitch counts
// bytes, so the row offset is added before the cast to 32-bit pixels.
uint32_t rawPixel(SDL_Surface* surface, int row, int column) {
    const auto* line = static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch;
    return reinterpret_cast<const uint32_t*>(line)[column];
}

}  // namespace

// Compares each pixel of the built surface with the reference data, with no tolerance.
TEST(GlowFalloff, MatchesAnIndependentPortOfTheFormula) {
    for (int hardness : {0, 18, 57, 100}) {
        SCOPED_TRACE(hardness);
        const std::vector<uint8_t> expected = expectedFalloff(hardness);
        ASSERT_EQ(expected.size(), size_t(GLOW_FALLOFF_SIZE * GLOW_FALLOFF_SIZE));
        SDL_Surface* surface = buildGlowSurface(hardness);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->format, SDL_PIXELFORMAT_ARGB8888);
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(surface, &blend);
        EXPECT_EQ(blend, SDL_BLENDMODE_ADD);
        // Mismatches are counted and checked once, so a wrong formula gives one failure instead of
        // thousands.
        int mismatches = 0;
        for (int row = 0; row < GLOW_FALLOFF_SIZE; ++row)
            for (int column = 0; column < GLOW_FALLOFF_SIZE; ++column) {
                // The falloff lives in the alpha byte alone over white, so that a later colour
                // factor can give the glow any tint. A reference byte of 0x80 becomes 0x80FFFFFF.
                const uint32_t want = uint32_t(expected[row * GLOW_FALLOFF_SIZE + column]) << 24 | 0xFFFFFFu;
                mismatches += rawPixel(surface, row, column) != want;
            }
        EXPECT_EQ(mismatches, 0);
        SDL_DestroySurface(surface);
    }
}

TEST(GlowFalloff, HardnessShapesTheCoreAndCornersAreAlwaysClear) {
    // Hardness 100 stays at full strength out to 0.98 of the radius (column 1 lies at 0.984).
    EXPECT_EQ(glowFalloffAlpha(100, 63, 2), 255);
    // One column further out the same hardness already starts to fade.
    EXPECT_LT(glowFalloffAlpha(100, 63, 1), 255);
    // Hardness 0 peaks only at the centre.
    EXPECT_EQ(glowFalloffAlpha(0, 63, 63), 255);
    EXPECT_LT(glowFalloffAlpha(0, 63, 40), 255);
    // The corners of the square lie outside the circle, so a drawn glow shows no square outline at
    // any hardness.
    for (int hardness : {0, 18, 50, 100}) {
        EXPECT_EQ(glowFalloffAlpha(hardness, 0, 0), 0);
        EXPECT_EQ(glowFalloffAlpha(hardness, 127, 127), 0);
        EXPECT_EQ(glowFalloffAlpha(hardness, 0, 127), 0);
    }
}

TEST(GlowAlpha, IntensityScalesTheAlphaUpToOne) {
    struct Case {
        uint8_t alpha;
        float intensity;
        uint8_t expected;
    };
    // The product is rounded and capped at 255: 255 * 0.5 = 127.5 becomes 128, 255 * 2 stays 255,
    // and 1 * 0.4 becomes 0, which makes a faint glow vanish entirely.
    for (const Case& c : {Case{255, 0.5f, 128}, Case{255, 2.0f, 255}, Case{255, 1.0f, 255}, Case{100, 0.25f, 25},
                          Case{1, 0.4f, 0}, Case{255, 0.0f, 0}, Case{0, 1.0f, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.alpha) << " x " << c.intensity);
        EXPECT_EQ(effectiveGlowAlpha(c.alpha, c.intensity), c.expected);
    }
}

// Asking twice must return the same pointer, which is what keeps repeated glows from building new
// surfaces and textures.
TEST(GlowCache, OneProfilePerHardnessAndOneTexturePerRenderer) {
    // Declared before the cache, so the cache is destroyed first, while both renderers still
    // exist.
    SoftwareTarget first(16, 16), second(16, 16);
    ASSERT_TRUE(first.ready() && second.ready());
    GlowCache cache;
    GlowProfile* glow = cache.getGlowProfile(0);
    GlowProfile* flash = cache.getGlowProfile(18);
    ASSERT_TRUE(glow && flash);
    EXPECT_NE(glow, flash);
    // Hardness is clamped before the lookup: -7 shares the profile of 0, and 250 that of 100. With
    // 18 that makes three profiles.
    EXPECT_EQ(cache.getGlowProfile(-7), glow);
    EXPECT_EQ(cache.getGlowProfile(250), cache.getGlowProfile(100));
    EXPECT_EQ(cache.profileCount(), 3u);

    SDL_Texture* onFirst = cache.getGlowTexture(glow, first.renderer);
    ASSERT_NE(onFirst, nullptr);
    EXPECT_EQ(cache.getGlowTexture(glow, first.renderer), onFirst);
    SDL_Texture* onSecond = cache.getGlowTexture(glow, second.renderer);
    ASSERT_NE(onSecond, nullptr);
    EXPECT_NE(onSecond, onFirst);
    // One profile on two renderers. The other profiles have no texture because none was asked for.
    EXPECT_EQ(cache.textureCount(), 2u);
    // Both start at values other than the expected ones, so a query that fails cannot pass the
    // checks.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_SCALEMODE_NEAREST;
    SDL_GetTextureBlendMode(onFirst, &blend);
    SDL_GetTextureScaleMode(onFirst, &scale);
    EXPECT_EQ(blend, SDL_BLENDMODE_ADD);
    EXPECT_EQ(scale, SDL_SCALEMODE_LINEAR);

    EXPECT_EQ(cache.getGlowTexture(nullptr, first.renderer), nullptr);
    EXPECT_EQ(cache.getGlowTexture(glow, nullptr), nullptr);

    // Drops profiles and textures together, so the pointers taken above are not used after this.
    // The cache itself stays usable and builds hardness 0 again.
    cache.release();
    EXPECT_EQ(cache.profileCount(), 0u);
    EXPECT_EQ(cache.textureCount(), 0u);
    EXPECT_NE(cache.getGlowProfile(0), nullptr);
}

// Separates refusal from having nothing to draw: bad numbers return false, a glow without visible
// alpha returns true.
TEST(GlowRender, RefusesBadNumbersAndDrawsNothingWithoutAlpha) {
    SoftwareTarget target(32, 32);
    ASSERT_TRUE(target.ready());
    target.fill(0, 0, 0);
    GlowCache cache;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Refused in turn: a position that is not a number, a zero radius, a negative intensity and a
    // radius past the int range.
    EXPECT_FALSE(renderGlowWith(cache, target.renderer, nan, 1, 4, 0, 255, 255, 255, 255, 1));
    EXPECT_FALSE(renderGlowWith(cache, target.renderer, 1, 1, 0, 0, 255, 255, 255, 255, 1));
    EXPECT_FALSE(renderGlowWith(cache, target.renderer, 1, 1, 4, 0, 255, 255, 255, 255, -0.5f));
    EXPECT_FALSE(renderGlowWith(cache, target.renderer, 1, 1, 3e9f, 0, 255, 255, 255, 255, 1));
    EXPECT_TRUE(renderGlowWith(cache, target.renderer, 16, 16, 8, 0, 255, 255, 255, 0, 1));
    EXPECT_TRUE(renderGlowWith(cache, target.renderer, 16, 16, 8, 0, 255, 255, 255, 255, 0));
    // Alpha 1 at intensity 0.4 rounds to 0, so this counts as invisible like the two calls before
    // it.
    EXPECT_TRUE(renderGlowWith(cache, target.renderer, 16, 16, 8, 0, 255, 255, 255, 1, 0.4f));
    // None of the calls above may reach the cache, so no profile is built for a glow that is not
    // drawn.
    EXPECT_EQ(cache.profileCount(), 0u);
    EXPECT_EQ(target.pixel(16, 16), (Rgba{0, 0, 0, 255}));
}

TEST(GlowRender, AddsATintedDiscFallingOffToTheRim) {
    SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ready());
    target.fill(10, 20, 30);
    GlowCache cache;
    // Adds up to 200 red and 100 green, so the centre can reach 210 and 120. The checks allow 10
    // less for filtering and for a falloff that peaks at a single point.
    ASSERT_TRUE(renderGlowWith(cache, target.renderer, 32, 32, 20, 0, 200, 100, 0, 255, 1));
    SDL_Surface* frame = target.readBack();
    ASSERT_NE(frame, nullptr);
    // Samples the centre, a point 10 pixels out, which is half the radius of 20, and one 23 pixels
    // out, past the rim.
    const Rgba centre = SoftwareTarget::pixelOf(frame, 32, 32);
    const Rgba halfway = SoftwareTarget::pixelOf(frame, 42, 32);
    const Rgba outside = SoftwareTarget::pixelOf(frame, 55, 32);
    SDL_DestroySurface(frame);
    EXPECT_GE(centre.r, 200);
    EXPECT_GE(centre.g, 110);
    EXPECT_EQ(centre.b, 30);  // blue adds nothing
    EXPECT_GT(halfway.r, 10 + 30);
    EXPECT_LT(halfway.r, centre.r);
    EXPECT_EQ(outside, (Rgba{10, 20, 30, 255}));
}

// Blits a profile straight into a surface by software, first to check how the rectangle is
// rounded, then the colours, then the state left behind.
TEST(GlowRender, BlitsIntoASurfaceAndLeavesTheProfileAsItWas) {
    GlowCache cache;
    GlowProfile* profile = cache.getGlowProfile(100);
    ASSERT_NE(profile, nullptr);
    SDL_Surface* into = SDL_CreateSurface(40, 40, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(into, nullptr);
    SDL_FillSurfaceRect(into, nullptr, 0xFF000000);
    SDL_Rect changed{};
    // 9.6 rounds to 10, 10.4 to 10 and 19.5 to 20. A height of 0.2 would round to 0 and is raised
    // to 1.
    ASSERT_TRUE(blitGlowProfile(*profile, into, {9.6f, 10.4f, 19.5f, 0.2f}, 0, 255, 0, 255, changed));
    EXPECT_EQ(changed.x, 10);
    EXPECT_EQ(changed.y, 10);
    EXPECT_EQ(changed.w, 20);
    EXPECT_EQ(changed.h, 1);  // never narrower than one pixel
    // Hardness 100 is at full strength in the middle, so green there is the alpha itself, 128 give
    // or take 1. The first blit touched only row 10 and does not disturb pixel (20, 20).
    ASSERT_TRUE(blitGlowProfile(*profile, into, {0, 0, 40, 40}, 0, 255, 0, 128, changed));
    const Rgba middle = SoftwareTarget::pixelOf(into, 20, 20);
    EXPECT_EQ(middle.r, 0);
    EXPECT_GE(middle.g, 127);
    EXPECT_LE(middle.g, 129);
    EXPECT_EQ(SoftwareTarget::pixelOf(into, 0, 0), (Rgba{0, 0, 0, 255}));

    // The profile is shared through the cache, so a tint or alpha left on its surface would colour
    // the next glow of this hardness.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceColorMod(profile->surface, &r, &g, &b);
    SDL_GetSurfaceAlphaMod(profile->surface, &a);
    SDL_GetSurfaceBlendMode(profile->surface, &blend);
    EXPECT_EQ((Rgba{r, g, b, a}), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(blend, SDL_BLENDMODE_ADD);

    // An infinite rectangle or a null target is refused.
    EXPECT_FALSE(blitGlowProfile(*profile, into, {std::numeric_limits<float>::infinity(), 0, 4, 4}, 0, 0, 0, 255,
                                 changed));
    EXPECT_FALSE(blitGlowProfile(*profile, nullptr, {0, 0, 4, 4}, 0, 0, 0, 255, changed));
    SDL_DestroySurface(into);
}
