// The drawing operations through the module, on the kit's own targets: the first screen shown
// with SDL's software renderer on the offscreen driver, and images of the image manager.
#include <Kestrova/Config.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>

#include "../core/kit_fixture.h"
#include "surface_pictures.h"

using namespace Kestrova;

namespace {

// Adds image and screen helpers to the kit fixture. The base SetUp has to run first, and `gfx` is
// fetched afterwards for each test.
class GfxTargets : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        gfx = &Main::instance().gfx();
    }

    ImageMgr& images() { return Main::instance().imageMgr(); }
    // Dereferences the lookup unchecked, so the id must belong to an existing image.
    Image& image(int id) { return *images().get(id); }

    // An image of `width` x `height` transparent black ARGB pixels.
    int blankImage(const char* name, int width, int height) {
        SurfacePtr surface = makeSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        return images().loadFromSurface(surface.get(), name);
    }

    // Size and driver are set before show(). Clearing to opaque black makes an untouched pixel
    // read 0x000000FF, which differs from the 0 that a position off the screen returns.
    Screen& shownScreen() {
        Screen& screen = *Main::instance().configMgr().get(0);
        EXPECT_EQ(screen.setSize(64, 48), 0);
        EXPECT_EQ(screen.setDriver(CRD_SOFTWARE), 0);
        EXPECT_EQ(screen.show(), 0);
        EXPECT_TRUE(screen.clear(0, 0, 0, 255));
        return screen;
    }

    GFX* gfx = nullptr;
};

}  // namespace

TEST_F(GfxTargets, ImagesAreDrawnInSoftwareWithEitherColourForm) {
    const int id = blankImage("canvas", 12, 6);
    ASSERT_GT(id, 0);
    // The fill takes four components, the next two calls one packed value with red in the highest
    // byte and alpha in the lowest. The green outline is drawn over the red fill, so (0, 0) reads
    // green while (1, 1) stays red. The position (11.4, 5.4) rounds to (11, 5).
    EXPECT_TRUE(gfx->rectFilled(0, 0, 10, 5, 255, 0, 0, 255, id));
    EXPECT_TRUE(gfx->rect(0, 0, 10, 5, 0x00FF00FFu, id));
    EXPECT_TRUE(gfx->setPixel(11.4f, 5.4f, 0x0000FFFFu, id));
    EXPECT_EQ(pictureOf(image(id).getSurface()),
              (Picture{"##########..", "##########..", "##########..", "##########..", "##########..", "...........#"}));
    EXPECT_EQ(gfx->getPixel(0, 0, id), 0x00FF00FFu);
    EXPECT_EQ(gfx->getPixel(1, 1, id), 0xFF0000FFu);
    EXPECT_EQ(gfx->getPixel(11, 5, id), 0x0000FFFFu);
    EXPECT_EQ(gfx->getPixel(12, 5, id), 0u);
}

TEST_F(GfxTargets, TargetsOfOtherKindsAndMissingObjectsFail) {
    // Only created, never given a surface, so there are no pixels to draw on.
    const int bare = images().create("bare");
    ASSERT_GT(bare, 0);
    // A valid triangle, so that the target alone can make the polygon call fail.
    const float xs[] = {0, 4, 2}, ys[] = {0, 0, 3};
    for (int target : {0x12000000, 0x10FFFFFF, bare, 0x04000009, 0 /* the first screen is not shown */}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(gfx->setPixel(1, 1, 0xFFFFFFFFu, target));
        EXPECT_FALSE(gfx->rectFilled(0, 0, 4, 4, 0xFFFFFFFFu, target));
        EXPECT_FALSE(gfx->polygonFilled(xs, ys, 3, 0xFFFFFFFFu, target));
        EXPECT_FALSE(gfx->circle(4, 4, 2, 0xFFFFFFFFu, target));
        EXPECT_FALSE(gfx->rectFilledRound(0, 0, 8, 8, 3, 0xFFFFFFFFu, target));
        EXPECT_EQ(gfx->getPixel(1, 1, target), 0u);
    }
}

TEST_F(GfxTargets, TheColourKeyReadsAsTransparent) {
    const int id = blankImage("keyed", 2, 1);
    // Stored with full alpha before the key is set. Afterwards the same colour reads back with
    // alpha 00, so 0x102030FF becomes 0x10203000.
    ASSERT_TRUE(gfx->setPixel(1, 0, 0x102030FFu, id));
    ASSERT_EQ(image(id).setColorKey(0x10, 0x20, 0x30), 0);
    EXPECT_EQ(gfx->getPixel(1, 0, id), 0x10203000u);
    EXPECT_EQ(gfx->getPixel(0, 0, id), 0u);
}

TEST_F(GfxTargets, ScreenZeroIsTheFirstScreen) {
    Screen& screen = shownScreen();
    const int id = screen.getID();
    // Drawing through 0 and reading through the real id, and the reverse, shows that both reach
    // the same screen. The fill ends before x 6, so (5, 3) is red and (6, 3) still black. The
    // circle's top pixel lies at y 20 - 3 = 17.
    EXPECT_TRUE(gfx->rectFilled(2, 2, 6, 4, 255, 0, 0, 255, 0));
    EXPECT_TRUE(gfx->circleFilled(20, 20, 3, 0x00FF00FFu, id));
    EXPECT_EQ(gfx->getPixel(2, 2, 0), 0xFF0000FFu);
    EXPECT_EQ(gfx->getPixel(5, 3, id), 0xFF0000FFu);
    EXPECT_EQ(gfx->getPixel(6, 3, 0), 0x000000FFu);
    EXPECT_EQ(gfx->getPixel(20, 17, 0), 0x00FF00FFu);
    EXPECT_EQ(gfx->getPixel(64, 0, 0), 0u);
}

// Drawing into an image marks only what it touched: a pixel changed behind the kit's back
// reaches the screen only once a drawing call marks its position.
TEST_F(GfxTargets, DrawingIntoAnImageMarksTheTouchedRectangleDirty) {
    shownScreen();
    const int id = blankImage("marked", 8, 1);
    // Start from a black image that has been rendered once, so later renders have only newly
    // marked areas to bring over.
    ASSERT_TRUE(gfx->rectFilled(0, 0, 8, 1, 0x000000FFu, id));
    ASSERT_EQ(image(id).render(0), 0);
    auto shownRow = [&] {
        std::string row;
        for (int x = 0; x < 8; ++x) row += gfx->getPixel(float(x), 0, 0) == 0x000000FFu ? '.' : '#';
        return row;
    };
    // Writes straight into the surface memory, which marks nothing. Indexing by x alone works
    // because the image has a single row of 32-bit pixels.
    auto pokeWhite = [&](int x) {
        SDL_Surface* s = image(id).getSurface();
        static_cast<uint32_t*>(s->pixels)[x] = 0xFFFFFFFFu;
    };

    pokeWhite(3);
    // Both calls span the whole row, including the poked column 3. Had either marked its area, the
    // white pixel would show in the next render.
    EXPECT_TRUE(gfx->rectFilled(0, 0, 8, 1, 255, 255, 255, 0, id));  // alpha 0: nothing marked
    EXPECT_TRUE(gfx->line(0, 0, 7, 0, 0xFF000000u, id));
    ASSERT_EQ(image(id).render(0), 0);
    EXPECT_EQ(shownRow(), "........");

    // Marks column 5 alone, so the poked column 3 still stays hidden.
    EXPECT_TRUE(gfx->setPixel(5, 0, 0xFFFFFFFFu, id));
    ASSERT_EQ(image(id).render(0), 0);
    EXPECT_EQ(shownRow(), ".....#..");

    // Both ends are included, giving columns 2 to 4; column 5 remains from the step before.
    EXPECT_TRUE(gfx->lineH(2, 4, 0, 0xFFFFFFFFu, id));
    ASSERT_EQ(image(id).render(0), 0);
    EXPECT_EQ(shownRow(), "..####..");
}
