/*
 * Reads and writes single pixels by float position, directly on surfaces and through target ids.
 * Positions are rounded first and then checked against the surface bounds. A refused write returns
 * false and a refused read returns 0, which looks the same as a stored 0, so the tests also look
 * at the surface itself.
 */
#include "gfx_fixture.h"
#include "surface_pictures.h"

#include <cmath>

using PixelAccess = GfxTest;

TEST_F(PixelAccess, RawValuesRoundTripInEveryPixelSize) {
    // A value is cut to the low bytes that the pixel size can hold: 0xABCDEF17 leaves 0x17 in one
    // byte, 0xABCDF00F leaves 0xF00F in two.
    struct Case {
        SDL_PixelFormat format;
        uint32_t value;     // what is written
        uint32_t readBack;  // what the surface keeps of it
    } cases[] = {
        {SDL_PIXELFORMAT_INDEX8, 0xABCDEF17, 0x17},
        {SDL_PIXELFORMAT_RGB565, 0xABCDF00F, 0xF00F},
        {SDL_PIXELFORMAT_RGB24, 0xAB123456, 0x123456},
        {SDL_PIXELFORMAT_BGR24, 0xAB123456, 0x123456},
        {SDL_PIXELFORMAT_ARGB8888, 0x80123456, 0x80123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatName(c.format));
        SurfacePtr surface = makeSurface(3, 2, c.format);
        // (1.4, 0.5) rounds to (1, 1). The reads of columns 0 and 2 below prove that the write did
        // not spill into its neighbours, which matters most for 3-byte pixels.
        EXPECT_TRUE(gfx->setSurfacePixel(1.4f, 0.5f, c.value, surface.get()));
        EXPECT_EQ(gfx->getSurfacePixel(1, 1, surface.get()), c.readBack);
        EXPECT_EQ(rawPixel(surface.get(), 1, 1), c.readBack);
        EXPECT_EQ(gfx->getSurfacePixel(0, 1, surface.get()), 0u);
        EXPECT_EQ(gfx->getSurfacePixel(2, 1, surface.get()), 0u);
    }
}

TEST_F(PixelAccess, PositionsRoundHalfAwayFromZero) {
    SurfacePtr surface = makeSurface(4, 2, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_FALSE(gfx->setSurfacePixel(-0.5f, 0, 0xFFFFFFFF, surface.get()));  // -0.5 is -1
    EXPECT_TRUE(gfx->setSurfacePixel(0.49f, 0, 0x11111111, surface.get()));
    // 3.5 rounds to 4, which equals the width and is therefore outside.
    EXPECT_FALSE(gfx->setSurfacePixel(3.5f, 0, 0xFFFFFFFF, surface.get()));
    EXPECT_FALSE(gfx->setSurfacePixel(0, 1.5f, 0xFFFFFFFF, surface.get()));
    EXPECT_EQ(pictureOf(surface.get()), (Picture{"#...", "...."}));
    EXPECT_EQ(gfx->getSurfacePixel(-0.4f, 0.4f, surface.get()), 0x11111111u);
    EXPECT_EQ(gfx->getSurfacePixel(-0.6f, 0, surface.get()), 0u);
}

TEST_F(PixelAccess, RefusedSurfacesAndNumbers) {
    // This format packs two pixels into a byte, so a pixel has no byte of its own. Even the valid
    // position (7, 1) is refused.
    SurfacePtr nibbles(SDL_CreateSurface(8, 2, SDL_PIXELFORMAT_INDEX4LSB));
    SDL_FillSurfaceRect(nibbles.get(), nullptr, 0);
    EXPECT_FALSE(gfx->setSurfacePixel(7, 1, 0xF, nibbles.get()));
    EXPECT_EQ(gfx->getSurfacePixel(7, 1, nibbles.get()), 0u);
    SurfacePtr surface = makeSurface(4, 4, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_FALSE(gfx->setSurfacePixel(NAN, 1, 1, surface.get()));
    // 3.0e9 is finite but larger than a 32-bit int can hold, so it has to be caught before the
    // conversion.
    EXPECT_FALSE(gfx->setSurfacePixel(1, 3.0e9f, 1, surface.get()));
    EXPECT_FALSE(gfx->setSurfacePixel(1, 1, 1, nullptr));
    EXPECT_EQ(gfx->getSurfacePixel(1, INFINITY, surface.get()), 0u);
    EXPECT_EQ(gfx->getSurfacePixel(1, 1, nullptr), 0u);
}

TEST_F(PixelAccess, GetPixelOfTargetsOfNoKindIsZero) {
    EXPECT_EQ(gfx->getPixel(1, 1, 0x12000000), 0u);  // a cursor id
    EXPECT_EQ(gfx->getPixel(1, 1, 0x10000007), 0u);  // no such image
    EXPECT_EQ(gfx->getPixel(NAN, 1, 0x10000000), 0u);
}
