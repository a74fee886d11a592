// Software drawing of one surface onto another: mirrors, scaling, the drawing image's look
// and the source left as it was.
#include "graphics/image/surface_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

SDL_Surface* surfaceOf(int w, int h, const Pixels& pixels, SDL_PixelFormat format = SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* s = SDL_CreateSurface(w, h, format);
    for (int y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &pixels[y * w], 4 * w);
    return s;
}

Pixels pixelsOf(SDL_Surface* s) {
    Pixels out(size_t(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[size_t(y) * s->w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, 4 * s->w);
    return out;
}

const uint32_t A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, D = 0xFF0000DD, E = 0xFF0000EE, F = 0xFF0000FF;
const uint32_t O = 0xFF000000;

TEST(SurfaceBlit, MirrorsTheCopiedRectangle) {
    struct Case {
        const char* label;
        SDL_FlipMode flip;
        Pixels expected;
    };
    const Case cases[] = {
        {"no flip", SDL_FLIP_NONE, {B, C, O, E, F, O}},
        {"horizontal", SDL_FLIP_HORIZONTAL, {C, B, O, F, E, O}},
        {"vertical", SDL_FLIP_VERTICAL, {E, F, O, B, C, O}},
        {"both", SDL_FlipMode(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL), {F, E, O, C, B, O}},
    };
    for (const Case& c : cases) {
        SDL_Surface* source = surfaceOf(3, 2, {A, B, C, D, E, F});
        SDL_Surface* target = surfaceOf(3, 2, Pixels(6, O));
        EXPECT_EQ(Kestrova::blitSurface(source, {}, c.flip, {1, 0, 2, 2}, target, {0, 0, 2, 2}), 0) << c.label;
        EXPECT_EQ(pixelsOf(target), c.expected) << c.label;
        EXPECT_EQ(pixelsOf(source), (Pixels{A, B, C, D, E, F})) << c.label << ": the source is untouched";
        SDL_DestroySurface(source);
        SDL_DestroySurface(target);
    }
}

TEST(SurfaceBlit, ScalesOnlyWhenSizesDiffer) {
    SDL_Surface* source = surfaceOf(2, 1, {0xFF000000, 0xFF0000FE});
    SDL_Surface* target = surfaceOf(4, 1, Pixels(4, 0xFFFFFFFF));
    ASSERT_EQ(Kestrova::blitSurface(source, {}, SDL_FLIP_NONE, {0, 0, 2, 1}, target, {0, 0, 2, 1}), 0);
    EXPECT_EQ(pixelsOf(target), (Pixels{0xFF000000, 0xFF0000FE, 0xFFFFFFFF, 0xFFFFFFFF}));
    ASSERT_EQ(Kestrova::blitSurface(source, {}, SDL_FLIP_NONE, {0, 0, 2, 1}, target, {0, 0, 4, 1}), 0);
    const Pixels scaled = pixelsOf(target);
    EXPECT_EQ(scaled[0] & 0xFF, 0u);
    EXPECT_EQ(scaled[3] & 0xFF, 0xFEu);
    EXPECT_GT(scaled[1] & 0xFF, 0u) << "linear scaling blends neighbours";
    EXPECT_LT(scaled[1] & 0xFF, 0xFEu);
    SDL_DestroySurface(source);
    SDL_DestroySurface(target);
}

TEST(SurfaceBlit, DrawsWithTheImageLookAndRestoresTheSource) {
    for (SDL_FlipMode flip : {SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL}) {
        SDL_Surface* source = surfaceOf(1, 1, {0x80FF0000});
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_ADD);
        SDL_SetSurfaceAlphaMod(source, 7);
        SDL_SetSurfaceColorMod(source, 1, 2, 3);
        SDL_Surface* target = surfaceOf(1, 1, {0xFF0000FF});
        Kestrova::BlitLook look;
        look.blendMode = SDL_BLENDMODE_BLEND;
        look.colorMod[0] = 0;
        look.colorMod[1] = 255;
        look.colorMod[2] = 255;
        ASSERT_EQ(Kestrova::blitSurface(source, look, flip, {0, 0, 1, 1}, target, {0, 0, 1, 1}), 0);
        EXPECT_EQ(pixelsOf(target)[0], 0xFF00007Fu) << "red modulated away, half-alpha blend over blue";
        SDL_BlendMode mode;
        Uint8 alpha, r, g, b;
        SDL_GetSurfaceBlendMode(source, &mode);
        SDL_GetSurfaceAlphaMod(source, &alpha);
        SDL_GetSurfaceColorMod(source, &r, &g, &b);
        EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
        EXPECT_EQ(alpha, 7);
        EXPECT_EQ(r + g + b, 6);
        SDL_DestroySurface(source);
        SDL_DestroySurface(target);
    }
}

TEST(SurfaceBlit, MirroredColourKeyStaysSeeThrough) {
    SDL_Surface* source = surfaceOf(2, 1, {0x00FF00FF, 0x00123456}, SDL_PIXELFORMAT_XRGB8888);
    SDL_SetSurfaceColorKey(source, true, 0x00FF00FF);
    SDL_Surface* target = surfaceOf(2, 1, {0x00777777, 0x00777777}, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_EQ(Kestrova::blitSurface(source, {}, SDL_FLIP_HORIZONTAL, {0, 0, 2, 1}, target, {0, 0, 2, 1}), 0);
    EXPECT_EQ(pixelsOf(target), (Pixels{0x00123456, 0x00777777}));
    Uint32 key = 0;
    EXPECT_TRUE(SDL_GetSurfaceColorKey(source, &key));
    EXPECT_EQ(key, 0x00FF00FFu);
    SDL_DestroySurface(source);
    SDL_DestroySurface(target);
}

}  // namespace
