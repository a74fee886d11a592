// Sprites' current frames against each other, rectangles and points: boxes first, then the
// frames' pixels as stored on the sheet.
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include <SDL3/SDL.h>

#include <memory>
#include <thread>
#include <vector>

#include "physics_fixture.h"

namespace {

using Kestrova::Physics;
using Kestrova::Sprite;

// Sprites with hand-painted sheets are placed at chosen positions and tested against each other,
// rectangles and points, once by frame box and once by pixel. A surface is filled and painted
// first, then copied into the kit as an image, and a sprite is set to show frames of it; the
// surface may be freed after that. Positions are arguments of each query, so the sprite's own
// position plays no part. Sprites belong to the kit's manager and are gone once the fixture ends
// the kit, so tests never delete them.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_DestroySurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Colours as ARGB with alpha in the top byte: the first is fully transparent, the other two fully
// opaque.
constexpr Uint32 kClear = 0x00000000, kInk = 0xFFFF0000, kKey = 0xFFFF00FF;

// The fill is a raw pixel value in the surface's own format, so the ARGB constants fit only the
// default format. The returned pointer owns the surface.
SurfacePtr surface(int w, int h, Uint32 fill, SDL_PixelFormat format = SDL_PIXELFORMAT_ARGB8888) {
    SurfacePtr s(SDL_CreateSurface(w, h, format));
    SDL_FillSurfaceRect(s.get(), nullptr, fill);
    return s;
}

// Replaces pixels without blending, alpha included. For another format the value must first be
// mapped to it, as is done for the three-byte sheet below.
void paint(SDL_Surface* s, int x, int y, int w, int h, Uint32 argb) {
    const SDL_Rect rect{x, y, w, h};
    SDL_FillSurfaceRect(s, &rect, argb);
}

class SpriteOverlapTest : public PhysicsTest {
protected:
    // A sprite whose frames of that size are cut from a copy of the sheet.
    Sprite* sprite(SDL_Surface* sheet, int frameWidth, int frameHeight) {
        // Counts on across tests, so names never repeat within one run of the program.
        static int made = 0;
        const std::string name = "sprite" + std::to_string(++made);
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int image = kit.imageMgr().loadFromSurface(sheet, (name + "_sheet").c_str());
        EXPECT_GT(image, 0);
        Sprite* made_ = kit.spriteMgr().get(kit.spriteMgr().create(name.c_str()));
        EXPECT_NE(made_, nullptr);
        // The two setup calls report success differently: this one returns 0, the next returns
        // true.
        EXPECT_EQ(made_->assignImage(image, 1), 0);
        EXPECT_TRUE(made_->setOffset(frameWidth, frameHeight));
        return made_;
    }
    // The sheet is destroyed on return, which is fine because the sprite works from the kit's
    // copy.
    Sprite* opaque() {
        SurfacePtr sheet = surface(32, 32, kInk);
        return sprite(sheet.get(), 32, 32);
    }
};

TEST_F(SpriteOverlapTest, RegionsRoundedToNoColumnHoldNoPixels) {
    Sprite* a = opaque();
    Sprite* b = opaque();
    // The boxes share a strip 0.4 wide, from 31.6 to 32. For pixels that left edge rounds to 32,
    // past the last column 31, so nothing is left to test; 31.4 rounds to 31 and keeps one column.
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, b, 31.6f, 0, nullptr, Kestrova::PCM_BOX));
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, b, 31.6f, 0, nullptr, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, b, 31.4f, 0, nullptr, Kestrova::PCM_PIXEL));
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, b, 0, 40, nullptr, Kestrova::PCM_BOX));

    // PCM_SHAPE has no meaning for sprites: always false.
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, b, 0, 0, nullptr, Kestrova::PCM_SHAPE));
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{0, 0, 32, 32}, nullptr, Kestrova::PCM_SHAPE));
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, 5, 5, Kestrova::PCM_SHAPE));
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, 5, 5, Kestrova::PCM_PIXEL));
}

TEST_F(SpriteOverlapTest, PixelsAreSolidAboveAlpha128) {
    Sprite* ink = opaque();
    const struct {
        Uint32 fill;
        // The alphas are 0, 128 and 129, so the middle row pins the limit: 128 itself is not yet
        // solid.
        bool solid;
    } rows[] = {{0x00FF0000, false}, {0x80FF0000, false}, {0x81FF0000, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.fill);
        SurfacePtr sheet = surface(32, 32, row.fill);
        Sprite* faint = sprite(sheet.get(), 32, 32);
        // The box test looks at no pixels, so even a fully clear frame overlaps.
        EXPECT_TRUE(Physics::overlapsSprite(faint, 0, 0, ink, 10, 10, nullptr, Kestrova::PCM_BOX));
        EXPECT_EQ(Physics::overlapsSprite(faint, 0, 0, ink, 10, 10, nullptr, Kestrova::PCM_PIXEL), row.solid);
        EXPECT_EQ(Physics::overlapsSprite(faint, 0, 0, 3, 3, Kestrova::PCM_PIXEL), row.solid);
    }
}

TEST_F(SpriteOverlapTest, TransparentBordersDoNotCollide) {
    SurfacePtr sheet = surface(32, 32, kClear);
    paint(sheet.get(), 8, 8, 16, 16, kInk);  // opaque from 8 to 23
    Sprite* a = sprite(sheet.get(), 32, 32);
    Sprite* b = sprite(sheet.get(), 32, 32);
    // The ink of a ends at column 23. With b at 16 its ink starts at 16 + 8 = 24, next to it
    // without sharing a column; at 15 both have ink in column 23.
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, b, 16, 0, nullptr, Kestrova::PCM_BOX));
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, b, 16, 0, nullptr, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, b, 15, 0, nullptr, Kestrova::PCM_PIXEL));
    // With the sprite at x = 100 the ink begins at 108. A width of 18 from 90 covers columns up to
    // 107, and a width of 19 takes in 108.
    EXPECT_FALSE(Physics::overlapsSprite(a, 100, 50, SDL_FRect{90, 40, 18, 60}, nullptr, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(a, 100, 50, SDL_FRect{90, 40, 19, 60}, nullptr, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(a, 100, 50, SDL_FRect{90, 40, 18, 60}, nullptr, Kestrova::PCM_BOX));
    // Points round to the nearest pixel: 107.4 falls on local column 7, which is clear, and 107.6
    // on column 8, which is inked.
    EXPECT_FALSE(Physics::overlapsSprite(a, 100, 50, 107.4f, 60, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(a, 100, 50, 107.6f, 60, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(a, 100, 50, 107.4f, 60, Kestrova::PCM_BOX));
}

TEST_F(SpriteOverlapTest, FramesAreTestedAsStoredNotAsDrawn) {
    SurfacePtr sheet = surface(32, 32, kClear);
    paint(sheet.get(), 0, 0, 16, 32, kInk);  // the left half
    Sprite* a = sprite(sheet.get(), 32, 32);
    Kestrova::Main& kit = Kestrova::Main::instance();
    SurfacePtr blank = surface(32, 32, kClear);
    // A blank image of its own to draw on, so the pixel read back can only come from the flipped
    // drawing.
    const int canvas = kit.imageMgr().loadFromSurface(blank.get(), "canvas");
    ASSERT_TRUE(a->setAnimHotSpotIndex(0, 0, 0));
    a->setPosition(0, 0, false);
    ASSERT_EQ(a->renderEx(1, 1, 0, nullptr, SDL_FLIP_HORIZONTAL, canvas), 0);
    Uint8 r = 0, g = 0, b = 0, alpha = 0;
    // Proves that the flip really took place. Without this, the checks below would pass just as
    // well if nothing had been drawn.
    ASSERT_TRUE(SDL_ReadSurfacePixel(kit.imageMgr().get(canvas)->getSurface(), 28, 16, &r, &g, &b, &alpha));
    ASSERT_EQ(alpha, 255) << "drawn flipped, the ink is on the right";
    // On the canvas the ink is now on the right, yet the query still finds the right half empty,
    // because it reads the sheet and not the drawing.
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{16, 0, 16, 32}, nullptr, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{0, 0, 16, 32}, nullptr, Kestrova::PCM_PIXEL));
}

// Only alpha decides: an opaque pixel of the colour key is solid, a clear one is not.
TEST_F(SpriteOverlapTest, OnlyAlphaDecidesSoColourKeyedPixelsCountAndSheetsWithoutAlphaAreSolid) {
    // An opaque keyed corner, clear pixels, and ink in the far corner (which makes the frame
    // one the sprite shows).
    SurfacePtr keyed = surface(32, 32, kClear);
    paint(keyed.get(), 0, 0, 8, 8, kKey);
    paint(keyed.get(), 28, 28, 4, 4, kInk);
    ASSERT_TRUE(SDL_SetSurfaceColorKey(keyed.get(), true, kKey));
    Sprite* a = sprite(keyed.get(), 32, 32);
    // This region spans 8..27 in both directions, between the keyed corner at 0..7 and the ink at
    // 28..31, so it holds only clear pixels. Starting at 7 instead takes in the single keyed pixel
    // (7, 7).
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{8, 8, 20, 20}, nullptr, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{7, 7, 20, 20}, nullptr, Kestrova::PCM_PIXEL))
        << "the opaque keyed corner";
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, 2, 2, Kestrova::PCM_PIXEL));
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, 20, 20, Kestrova::PCM_PIXEL));

    // The format has no alpha channel, so a pixel value of 0 is plain black and counts as solid,
    // unlike the same value on an ARGB sheet.
    SurfacePtr noAlpha = surface(32, 32, 0x00000000, SDL_PIXELFORMAT_XRGB8888);
    Sprite* solid = sprite(noAlpha.get(), 32, 32);
    EXPECT_TRUE(Physics::overlapsSprite(solid, 0, 0, 20, 20, Kestrova::PCM_PIXEL));
    EXPECT_TRUE(Physics::overlapsSprite(solid, 0, 0, a, 0, 0, nullptr, Kestrova::PCM_PIXEL));

    // Other pixel formats go through SDL's pixel reader: a format without alpha is solid
    // everywhere, its colour key included.
    SurfacePtr wide = surface(32, 32, 0, SDL_PIXELFORMAT_RGB24);
    // The value is mapped for the three-byte format, and the whole sheet gets the colour that
    // becomes its key on the next line.
    paint(wide.get(), 0, 0, 32, 32, SDL_MapSurfaceRGB(wide.get(), 255, 0, 255));
    ASSERT_TRUE(SDL_SetSurfaceColorKey(wide.get(), true, SDL_MapSurfaceRGB(wide.get(), 255, 0, 255)));
    Sprite* threeBytes = sprite(wide.get(), 32, 32);
    EXPECT_TRUE(Physics::overlapsSprite(threeBytes, 0, 0, 20, 20, Kestrova::PCM_PIXEL));
}

// Queries only read, so threads testing the same sprites at once (sheets read directly and
// through SDL's pixel reader) each see what one thread alone sees.
TEST_F(SpriteOverlapTest, ThreadsTestingTheSameSpritesAtOnceAgreeWithOneThread) {
    SurfacePtr inked = surface(32, 32, kClear);
    paint(inked.get(), 4, 4, 12, 20, kInk);
    SurfacePtr wide = surface(32, 32, 0, SDL_PIXELFORMAT_RGB24);
    Sprite* direct = sprite(inked.get(), 32, 32);
    Sprite* throughSdl = sprite(wide.get(), 32, 32);
    // Runs one fixed series of 144 queries and returns the answers in order, so that two runs can
    // be compared as a whole.
    const auto answers = [&] {
        std::vector<bool> out;
        for (int step = 0; step < 48; ++step) {
            // Goes from -8 to 39, so the moving shape starts partly or wholly outside the frame on
            // one side and leaves it on the other.
            const float at = float(step) - 8.0f;
            out.push_back(Physics::overlapsSprite(direct, 0, 0, throughSdl, at, at / 2, nullptr, Kestrova::PCM_PIXEL));
            out.push_back(Physics::overlapsSprite(direct, 0, 0, at, 10, Kestrova::PCM_PIXEL));
            out.push_back(Physics::overlapsSprite(throughSdl, 0, 0, SDL_FRect{at, at, 4, 4}, nullptr, Kestrova::PCM_PIXEL));
        }
        return out;
    };
    // Taken before the threads start, as the reference for what a single thread sees.
    const std::vector<bool> alone = answers();
    // Given its full size up front, because the threads hold references to the elements and
    // growing the vector would invalidate them. Each thread writes only to its own element, so no
    // lock is needed.
    std::vector<std::vector<bool>> together(4);
    std::vector<std::thread> threads;
    for (std::vector<bool>& seen : together)
        threads.emplace_back([&answers, &seen] {
            // Repeating raises the chance that the threads truly overlap in time; only the last
            // round's answers are kept.
            for (int round = 0; round < 20; ++round) seen = answers();
        });
    // The results may be read only once the threads have finished writing them.
    for (std::thread& thread : threads) thread.join();
    for (const std::vector<bool>& seen : together) EXPECT_EQ(seen, alone);
}

TEST_F(SpriteOverlapTest, PointsRoundIntoTheFrameOrMissIt) {
    SurfacePtr sheet = surface(32, 32, kClear);
    paint(sheet.get(), 31, 0, 1, 32, kInk);  // only the last column
    Sprite* a = sprite(sheet.get(), 32, 32);
    // The frame covers pixels 10 to 41, so 42 is one past its last column.
    EXPECT_FALSE(Physics::overlapsSprite(a, 10, 10, 42, 10, Kestrova::PCM_BOX));
    EXPECT_TRUE(Physics::overlapsSprite(a, 10, 10, 41.4f, 10, Kestrova::PCM_PIXEL));
    EXPECT_FALSE(Physics::overlapsSprite(a, 10, 10, 40.4f, 10, Kestrova::PCM_PIXEL));
    // 9.4 lies 0.6 left of the frame and rounds to column -1, a miss, while 9.6 rounds to column 0
    // and counts even in box mode.
    EXPECT_FALSE(Physics::overlapsSprite(a, 10, 10, 9.4f, 10, Kestrova::PCM_BOX));
    EXPECT_TRUE(Physics::overlapsSprite(a, 10, 10, 9.6f, 10, Kestrova::PCM_BOX));
}

TEST_F(SpriteOverlapTest, SpritesWithoutAFrameOverlapNothing) {
    Sprite* ink = opaque();
    Kestrova::SpriteMgr& sprites = Kestrova::Main::instance().spriteMgr();
    // Created without an image, so it has no frame to test.
    Sprite* bare = sprites.get(sprites.create("bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(Physics::overlapsSprite(bare, 0, 0, ink, 0, 0, nullptr, Kestrova::PCM_BOX));
    // The sprite without a frame is tried on either side, since each argument needs its own check.
    EXPECT_FALSE(Physics::overlapsSprite(ink, 0, 0, bare, 0, 0, nullptr, Kestrova::PCM_BOX));
    EXPECT_FALSE(Physics::overlapsSprite(bare, 0, 0, SDL_FRect{0, 0, 9, 9}, nullptr, Kestrova::PCM_BOX));
    EXPECT_FALSE(Physics::overlapsSprite(bare, 0, 0, 1, 1, Kestrova::PCM_BOX));
    EXPECT_FALSE(Physics::overlapsSprite(nullptr, 0, 0, 1, 1, Kestrova::PCM_BOX));
}

TEST_F(SpriteOverlapTest, AGivenIntersectionIsUsedAsItIs) {
    SurfacePtr sheet = surface(64, 32, kClear);
    paint(sheet.get(), 0, 0, 1, 1, kInk);     // frame 0: one pixel in its corner
    paint(sheet.get(), 32, 0, 32, 32, kInk);  // frame 1: opaque
    Sprite* a = sprite(sheet.get(), 32, 32);
    ASSERT_EQ(a->getFrameCurrent(), 0);
    // Position and size, so the first covers columns 1 to 31 of frame 0 and the second runs on to
    // column 63, through frame 1.
    const SDL_FRect frameOnly{1, 1, 31, 31}, pastTheFrame{1, 1, 63, 31};
    // The rectangle alone would cover the inked pixel at (0, 0). The given region starts at 1 and
    // leaves it out, so the answer shows that the region is used and not the rectangle.
    EXPECT_FALSE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{0, 0, 64, 32}, &frameOnly, Kestrova::PCM_PIXEL));
    // Beyond the frame the neighbouring frame's pixels take part.
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{0, 0, 1, 1}, &pastTheFrame, Kestrova::PCM_PIXEL));
    // The rectangle is far from the sprite, yet in box mode a given intersection settles the
    // answer without the positions being compared.
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{500, 500, 1, 1}, &frameOnly, Kestrova::PCM_BOX));
    // A huge region is walked only where the sheet has pixels.
    const SDL_FRect everywhere{-1e9f, -1e9f, 2e9f, 2e9f};
    // Visiting each position of this region would mean about 4e18 steps, so it has to be cut down
    // to the 64 by 32 sheet first.
    EXPECT_TRUE(Physics::overlapsSprite(a, 0, 0, SDL_FRect{0, 0, 1, 1}, &everywhere, Kestrova::PCM_PIXEL));
}

}  // namespace
