// Software drawing of one surface onto another: mirrors, scaling, the drawing image's look,
// the source left as it was, and the visible part worked out before SDL sees a rectangle.
#include "graphics/image/surface_blit.h"

#include "graphics/image/blit_clip.h"
#include "surface_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Wraps blitSurface for the tests that look only at pixels: the changed rectangle it fills in goes
// to a local and is dropped. The return code is passed on, 0 meaning success.
int blit(SDL_Surface* source, const Kestrova::BlitLook& look, SDL_FlipMode flip, const SDL_FRect& from,
         SDL_Surface* target, const SDL_FRect& to) {
    SDL_Rect changed;
    return Kestrova::blitSurface(source, look, flip, from, target, to, changed);
}

// Every colour has alpha 0xFF, so blending cannot mix it with the target, and they differ only in
// the low byte, so a misplaced pixel shows as a different blue value.
const uint32_t A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, D = 0xFF0000DD, E = 0xFF0000EE, F = 0xFF0000FF;
const uint32_t O = 0xFF000000;

// Copies columns 1 and 2 of a 3 x 2 source, so the mirror has to work within that rectangle.
// Mirroring the whole first row to C B A and then taking columns 1 and 2 would give B A instead of
// C B. The target's third column lies outside the destination and must stay O.
TEST(SurfaceBlit, MirrorsTheCopiedRectangle) {
    struct Case {
        const char* label;
        SDL_FlipMode flip;
        Pixels expected;
    };
    // The rectangle holds B C above E F. Horizontal swaps inside each row, vertical swaps the two
    // rows, and both together give F E above C B.
    const Case cases[] = {
        {"no flip", SDL_FLIP_NONE, {B, C, O, E, F, O}},
        {"horizontal", SDL_FLIP_HORIZONTAL, {C, B, O, F, E, O}},
        {"vertical", SDL_FLIP_VERTICAL, {E, F, O, B, C, O}},
        {"both", SDL_FlipMode(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL), {F, E, O, C, B, O}},
    };
    for (const Case& c : cases) {
        SDL_Surface* source = surfaceOf(3, 2, {A, B, C, D, E, F});
        SDL_Surface* target = surfaceOf(3, 2, Pixels(6, O));
        EXPECT_EQ(blit(source, {}, c.flip, {1, 0, 2, 2}, target, {0, 0, 2, 2}), 0) << c.label;
        EXPECT_EQ(pixelsOf(target), c.expected) << c.label;
        EXPECT_EQ(pixelsOf(source), (Pixels{A, B, C, D, E, F})) << c.label << ": the source is untouched";
        SDL_DestroySurface(source);
        SDL_DestroySurface(target);
    }
}

// Blits the same two pixels at equal size and then at double width, to tell an exact copy from a
// filtered one.
TEST(SurfaceBlit, ScalesOnlyWhenSizesDiffer) {
    SDL_Surface* source = surfaceOf(2, 1, {0xFF000000, 0xFF0000FE});
    // White marks what was not drawn: after the first blit, which covers two columns, columns 2
    // and 3 must still be 0xFFFFFFFF.
    SDL_Surface* target = surfaceOf(4, 1, Pixels(4, 0xFFFFFFFF));
    ASSERT_EQ(blit(source, {}, SDL_FLIP_NONE, {0, 0, 2, 1}, target, {0, 0, 2, 1}), 0);
    EXPECT_EQ(pixelsOf(target), (Pixels{0xFF000000, 0xFF0000FE, 0xFFFFFFFF, 0xFFFFFFFF}));
    ASSERT_EQ(blit(source, {}, SDL_FLIP_NONE, {0, 0, 2, 1}, target, {0, 0, 4, 1}), 0);
    // Two pixels now cover four. The ends keep blue 0 and 0xFE, while pixel 1 must lie strictly
    // between them; nearest-pixel scaling would give 0, 0, 0xFE, 0xFE and fail.
    const Pixels scaled = pixelsOf(target);
    EXPECT_EQ(scaled[0] & 0xFF, 0u);
    EXPECT_EQ(scaled[3] & 0xFF, 0xFEu);
    EXPECT_GT(scaled[1] & 0xFF, 0u) << "linear scaling blends neighbours";
    EXPECT_LT(scaled[1] & 0xFF, 0xFEu);
    SDL_DestroySurface(source);
    SDL_DestroySurface(target);
}

// The look passed in decides the result, not the settings found on the source surface, and those
// settings must be back afterwards. A surface can be shared by several draws, so a leftover look
// would leak into the next one.
TEST(SurfaceBlit, DrawsWithTheImageLookAndRestoresTheSource) {
    // Runs both with and without a mirror. On a 1 x 1 surface the mirror moves nothing, so both
    // runs must end in the same colour.
    for (SDL_FlipMode flip : {SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL}) {
        SDL_Surface* source = surfaceOf(1, 1, {0x80FF0000});
        // These values differ from the look in blend mode, alpha and colour, so using them by
        // mistake or failing to restore them shows up below.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_ADD);
        SDL_SetSurfaceAlphaMod(source, 7);
        SDL_SetSurfaceColorMod(source, 1, 2, 3);
        SDL_Surface* target = surfaceOf(1, 1, {0xFF0000FF});
        Kestrova::BlitLook look;
        look.blendMode = SDL_BLENDMODE_BLEND;
        look.colorMod[0] = 0;
        look.colorMod[1] = 255;
        look.colorMod[2] = 255;
        ASSERT_EQ(blit(source, look, flip, {0, 0, 1, 1}, target, {0, 0, 1, 1}), 0);
        // Red 255 times a colour factor of 0 leaves black at alpha 128, so the blue beneath
        // becomes 255 * (255 - 128) / 255 = 127, which is 0x7F.
        EXPECT_EQ(pixelsOf(target)[0], 0xFF00007Fu) << "red modulated away, half-alpha blend over blue";
        SDL_BlendMode mode;
        Uint8 alpha, r, g, b;
        SDL_GetSurfaceBlendMode(source, &mode);
        SDL_GetSurfaceAlphaMod(source, &alpha);
        SDL_GetSurfaceColorMod(source, &r, &g, &b);
        EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
        EXPECT_EQ(alpha, 7);
        // 1 + 2 + 3, the colour factors set before the blit.
        EXPECT_EQ(r + g + b, 6);
        SDL_DestroySurface(source);
        SDL_DestroySurface(target);
    }
}

TEST(SurfaceBlit, MirroredColourKeyStaysSeeThrough) {
    // XRGB8888 carries no alpha, so the colour key alone can make a pixel see-through here.
    SDL_Surface* source = surfaceOf(2, 1, {0x00FF00FF, 0x00123456}, SDL_PIXELFORMAT_XRGB8888);
    SDL_SetSurfaceColorKey(source, true, 0x00FF00FF);
    SDL_Surface* target = surfaceOf(2, 1, {0x00777777, 0x00777777}, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_EQ(blit(source, {}, SDL_FLIP_HORIZONTAL, {0, 0, 2, 1}, target, {0, 0, 2, 1}), 0);
    // Mirrored, the keyed pixel moves from the left to the right, where the target's 0x00777777
    // has to show through.
    EXPECT_EQ(pixelsOf(target), (Pixels{0x00123456, 0x00777777}));
    Uint32 key = 0;
    EXPECT_TRUE(SDL_GetSurfaceColorKey(source, &key));
    EXPECT_EQ(key, 0x00FF00FFu);
    SDL_DestroySurface(source);
    SDL_DestroySurface(target);
}

// Rectangles are rounded as SDL rounds them and cut to the source and the clip in double.
TEST(BlitClip, OnlyTheVisiblePartReachesSdl) {
    const float huge = 1e30f;
    // The clip is 10 x 10, while the source surface passed to clipBlit below is 16 x 16, so each
    // limit can be hit on its own.
    const SDL_Rect clip{0, 0, 10, 10};
    struct Case {
        const char* label;
        SDL_FRect from, to;
        SDL_FlipMode flip;
        bool visible;
        SDL_Rect expectedFrom, expectedTo;
    };
    // A cut on the target is carried back to the source through the scale and the flip. Moved 2
    // left, a 4-wide image loses source columns 0 and 1, but mirrored it loses 2 and 3. Doubled
    // and starting at y 6, only 4 of 8 target rows fit above 10, so 2 source rows remain. At 1e8
    // target pixels per source pixel, target 0 lies at source 1.5, hence the single pixel 1.
    const Case cases[] = {
        {"inside, unscaled", {1, 1, 3, 2}, {2.4f, 3.6f, 3, 2}, SDL_FLIP_NONE, true, {1, 1, 3, 2}, {2, 4, 3, 2}},
        {"over the left edge", {0, 0, 4, 4}, {-2, 0, 4, 4}, SDL_FLIP_NONE, true, {2, 0, 2, 4}, {0, 0, 2, 4}},
        {"over the left edge, mirrored", {0, 0, 4, 4}, {-2, 0, 4, 4}, SDL_FLIP_HORIZONTAL, true, {0, 0, 2, 4},
         {0, 0, 2, 4}},
        {"doubled over the bottom edge", {0, 0, 4, 4}, {0, 6, 8, 8}, SDL_FLIP_NONE, true, {0, 0, 4, 2},
         {0, 6, 8, 4}},
        {"source past its surface", {12, 0, 8, 4}, {0, 0, 8, 4}, SDL_FLIP_NONE, true, {12, 0, 4, 4}, {0, 0, 4, 4}},
        {"magnified far beyond the target", {0, 0, 2, 2}, {-1.5e8f, -1.5e8f, 2e8f, 2e8f}, SDL_FLIP_NONE, true,
         {1, 1, 1, 1}, {0, 0, 10, 10}},
        {"covering everything from very far", {0, 0, 16, 16}, {-huge, -huge, 2 * huge, 2 * huge}, SDL_FLIP_NONE,
         true, {8, 8, 1, 1}, {0, 0, 10, 10}},
        {"far to the right", {0, 0, 4, 4}, {2e9f, 0, 4, 4}, SDL_FLIP_NONE, false, {}, {}},
        {"past the int range", {0, 0, 4, 4}, {1.08e9f, 0, 1.1e9f, 4}, SDL_FLIP_NONE, false, {}, {}},
        {"far above", {0, 0, 4, 4}, {0, -2e9f, 4, 4}, SDL_FLIP_NONE, false, {}, {}},
        {"negative width", {0, 0, 4, 4}, {5, 5, -3, 4}, SDL_FLIP_NONE, false, {}, {}},
        {"empty source", {0, 0, 0, 4}, {0, 0, 4, 4}, SDL_FLIP_NONE, false, {}, {}},
        {"not a number", {0, 0, 4, 4}, {std::nanf(""), 0, 4, 4}, SDL_FLIP_NONE, false, {}, {}},
        {"infinite", {0, 0, 4, 4}, {0, 0, INFINITY, 4}, SDL_FLIP_NONE, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Kestrova::BlitRects visible{};
        ASSERT_EQ(Kestrova::clipBlit(c.from, c.to, c.flip, 16, 16, clip, visible), c.visible);
        // The rectangles are compared only for visible cases; the others list empty ones as
        // placeholders.
        if (!c.visible) continue;
        EXPECT_TRUE(SDL_RectsEqual(&visible.from, &c.expectedFrom))
            << visible.from.x << "," << visible.from.y << " " << visible.from.w << "x" << visible.from.h;
        EXPECT_TRUE(SDL_RectsEqual(&visible.to, &c.expectedTo))
            << visible.to.x << "," << visible.to.y << " " << visible.to.w << "x" << visible.to.h;
    }
}

// A blit that misses the target still returns 0 and reports an empty changed rectangle, so a
// caller can tell it from a failure. The last blit then overlaps by one column to show the report
// is cut to what was drawn.
TEST(SurfaceBlit, NothingVisibleDrawsNothingAndChangesNothing) {
    SDL_Surface* source = surfaceOf(2, 1, {A, B});
    SDL_Surface* target = surfaceOf(3, 1, Pixels(3, O));
    // Starts non-empty so that a blit that leaves it alone is caught by the first check.
    SDL_Rect changed{1, 1, 1, 1};
    // Positions inside the int range and, with 3e38, far outside it, where a plain conversion to
    // int would be undefined.
    for (float x : {1.08e9f, 1.5e9f, 2e9f, -2e9f, 3e38f}) {
        EXPECT_EQ(Kestrova::blitSurface(source, {}, SDL_FLIP_NONE, {0, 0, 2, 1}, target, {x, 0, 2, 1}, changed), 0);
        EXPECT_TRUE(SDL_RectEmpty(&changed)) << x;
    }
    EXPECT_EQ(pixelsOf(target), Pixels(3, O));
    // Starts at column 2 of a 3-wide target, so only A fits and B falls off the right edge.
    ASSERT_EQ(Kestrova::blitSurface(source, {}, SDL_FLIP_NONE, {0, 0, 2, 1}, target, {2, 0, 2, 1}, changed), 0);
    EXPECT_EQ(pixelsOf(target), (Pixels{O, O, A}));
    const SDL_Rect drawn{2, 0, 1, 1};
    EXPECT_TRUE(SDL_RectsEqual(&changed, &drawn)) << "only the pixel drawn is reported";
    SDL_DestroySurface(source);
    SDL_DestroySurface(target);
}

}  // namespace
