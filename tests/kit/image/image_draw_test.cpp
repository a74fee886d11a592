// Images drawn on the kit's screens through their textures and onto each other in
// software. Two screens on the software renderer of the offscreen driver.
#include <Kestrova/Config.h>

#include <SDL3/SDL_hints.h>

#include "image_kit_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Screens made later get the ids that follow: the reports below name the second one 0x4000001.
constexpr int kScreenA = 0x04000000;  // the first screen

// Gives each test two shown 32 by 32 screens. Pixels are read back from screen A only; screen B is
// there to show that textures are kept per screen.
class ImageDrawTest : public ImageKitTest {
protected:
    void SetUp() override {
        ImageKitTest::SetUp();
        // Window surfaces in plain memory: no GL context behind the offscreen windows.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        screenB = screens().create("second");
        ASSERT_GT(screenB, 0);
        for (int id : {kScreenA, screenB}) {
            Kestrova::Screen& screen = *screens().get(id);
            screen.setDriver(Kestrova::CRD_SOFTWARE);
            screen.setSize(32, 32);
            // Both screens must be shown before a test draws: on a screen that was only created,
            // render() and optimize() return -1772.
            ASSERT_EQ(screen.show(), 0);
        }
    }

    Kestrova::ConfigMgr& screens() { return Kestrova::Main::instance().configMgr(); }
    SDL_Renderer* rendererA() { return screens().get(kScreenA)->getRenderer(); }

    // What screen A shows at (x, y), as 0xRRGGBB.
    uint32_t shown(int x, int y) {
        // The read returns a new surface on each call, which must be freed. It has to follow the
        // draw directly, as it sees what the renderer holds at that moment.
        SDL_Surface* read = SDL_RenderReadPixels(rendererA(), nullptr);
        Uint8 r = 0, g = 0, b = 0;
        SDL_ReadSurfacePixel(read, x, y, &r, &g, &b, nullptr);
        SDL_DestroySurface(read);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }

    // Clears to an opaque grey, black by default, so a pixel that no draw reached reads as 0.
    void clearA(Uint8 grey = 0) {
        SDL_SetRenderDrawColor(rendererA(), grey, grey, grey, 255);
        SDL_RenderClear(rendererA());
    }

    // The image's report just written, without what the log held before.
    std::string reportOf(int id) {
        // The log only grows, so its length before info() marks where the new report starts; a
        // texture line from an earlier report could otherwise satisfy a search.
        const size_t before = logText().size();
        image(id).info(0);
        return logText().substr(before);
    }

    static void setPixel(SDL_Surface* s, int x, int y, uint32_t value) {
        // The pitch is in bytes and the index in 32-bit pixels, hence the division by 4: with a
        // pitch of 128, pixel (3, 2) is at 2 * 128 / 4 + 3 = 67. Only surfaces of four bytes a
        // pixel may be passed.
        static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = value;
    }

    int screenB = 0;
};

TEST_F(ImageDrawTest, TexturesAreBuiltOncePerScreen) {
    const int id = imageOf("drawn", 4, 4, 0xFF336699);
    const int other = imageOf("other", 2, 2);
    ASSERT_EQ(image(id).render(kScreenA), 0);
    EXPECT_EQ(shown(3, 3), 0x336699u);
    ASSERT_EQ(image(id).render(0), 0) << "0 is the first screen, whose texture exists";
    const int hidden = screens().create("never shown");
    EXPECT_EQ(image(id).render(hidden), -1772);
    EXPECT_EQ(image(id).optimize(hidden), -1772);
    // The second call finds the texture already there, so the report still says 0/1. The first
    // number counts textures a draw had to build, the second those built by optimize(): screen A,
    // which was only drawn on, says 1/0.
    ASSERT_EQ(image(id).optimize(screenB), 0);
    ASSERT_EQ(image(id).optimize(screenB), 0);
    const std::string report = reportOf(id);
    EXPECT_NE(report.find("Texture for Screen id 0x4000000 - 'SDL_PIXELFORMAT_ARGB8888' - Opt(offline/online) 1/0"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Texture for Screen id 0x4000001 - 'SDL_PIXELFORMAT_ARGB8888' - Opt(offline/online) 0/1"),
              std::string::npos);

    const int child = images().child(id);
    ASSERT_EQ(image(child).render(screenB), 0);
    EXPECT_NE(reportOf(id).find("0x4000001 - 'SDL_PIXELFORMAT_ARGB8888' - Opt(offline/online) 0/1"), std::string::npos)
        << "the child drew with the root's texture";

    // The manager's optimize() goes over its images, so "other", which was never drawn, has a
    // texture for screen B afterwards.
    EXPECT_EQ(images().optimize(screenB), 0);
    EXPECT_NE(reportOf(other).find("Texture for Screen id 0x4000001"), std::string::npos);
    EXPECT_EQ(images().optimize(0x04000009), -1782);
    EXPECT_EQ(images().get(images().create("bare", 10))->optimize(kScreenA), -2038);
}

TEST_F(ImageDrawTest, DirtyMarksUploadTheirUnionAtTheNextDraw) {
    const int id = imageOf("dirty", 8, 1, 0xFF000000);
    SDL_Surface* s = image(id).getSurface();
    ASSERT_EQ(image(id).render(kScreenA), 0);
    for (int x = 0; x < 8; ++x) setPixel(s, x, 0, 0xFF000000 | uint32_t(x + 1));
    // The marks cover x 1 and x 4 to 5, so their union is x 1 to 5. Pixels 2 and 3 are uploaded
    // although nobody marked them, while 0, 6 and 7 keep the black of the first upload.
    const SDL_Rect first{1, 0, 1, 1}, second{4, 0, 2, 1};
    EXPECT_TRUE(image(id).markDirty(&first));
    EXPECT_TRUE(image(id).markDirty(&second));
    clearA();
    ASSERT_EQ(image(id).render(kScreenA), 0);
    std::vector<uint32_t> row;
    for (int x = 0; x < 8; ++x) row.push_back(shown(x, 0));
    EXPECT_EQ(row, (std::vector<uint32_t>{0, 2, 3, 4, 5, 6, 0, 0}));

    // A pixel written without a mark stays in the surface: the texture goes on showing the old
    // black at x 7.
    setPixel(s, 7, 0, 0xFFFFFFFF);
    ASSERT_EQ(image(id).render(kScreenA), 0);
    EXPECT_EQ(shown(7, 0), 0u) << "the dirty state was cleared by the upload";
    EXPECT_FALSE(images().get(images().create("bare", 10))->markDirty(nullptr));
}

TEST_F(ImageDrawTest, ClosingAScreenDropsItsTextures) {
    const int id = imageOf("screens", 2, 2);
    ASSERT_EQ(image(id).render(kScreenA), 0);
    ASSERT_EQ(image(id).render(screenB), 0);
    ASSERT_EQ(screens().close(screenB), 0);
    const std::string report = reportOf(id);
    EXPECT_NE(report.find("Texture for Screen id 0x4000000"), std::string::npos);
    EXPECT_EQ(report.find("Texture for Screen id 0x4000001"), std::string::npos);
    // The closed screen's id now gives the same code as an id no screen ever had, and screen A
    // still draws.
    EXPECT_EQ(image(id).render(screenB), -1782);
    EXPECT_EQ(image(id).render(kScreenA), 0);
}

TEST_F(ImageDrawTest, TargetsThatAreNeitherScreensNorImages) {
    const int id = imageOf("source", 2, 2);
    const int bare = images().create("bare", 10);
    EXPECT_EQ(image(id).render(0x05000000), -1772);
    EXPECT_EQ(image(id).render(0x10000FFF), -1772);
    // The codes tell the failures apart: -1782 is a screen id that no screen has, -1771 a target
    // image without a picture, and -2038 a source image without one.
    EXPECT_EQ(image(id).render(0x04000077), -1782);
    EXPECT_EQ(image(id).render(bare), -1771);
    EXPECT_EQ(image(bare).render(kScreenA), -2038);
}

TEST_F(ImageDrawTest, DrawingOntoAnImageMirrorsAndMarksItDirty) {
    const int canvas = imageOf("canvas", 3, 1, 0xFF000000);
    // This draw builds the canvas's texture before its pixels change. Without it the later draw
    // would build the texture from the changed pixels and prove nothing about the dirty mark.
    ASSERT_EQ(image(canvas).render(kScreenA), 0);
    SDL_Surface* strip = argbSurface(2, 1, {0xFF0000AA, 0xFF0000BB});
    const int brush = images().loadFromSurface(strip, "brush");
    SDL_DestroySurface(strip);
    // The brush covers columns 1 and 2 of the canvas, so column 0 must stay black; AA, BB mirrored
    // lands as BB, AA.
    SDL_FRect to{1, 0, 2, 1};
    ASSERT_EQ(image(brush).renderEx(90.0, nullptr, SDL_FLIP_HORIZONTAL, canvas, nullptr, &to), 0);
    EXPECT_EQ(argbPixels(image(canvas).getSurface()), (std::vector<uint32_t>{0xFF000000, 0xFF0000BB, 0xFF0000AA}))
        << "mirrored, and the angle has no effect in software";
    clearA();
    ASSERT_EQ(image(canvas).render(kScreenA), 0);
    EXPECT_EQ(shown(1, 0), 0x0000BBu) << "the canvas's texture took the change";
}

TEST_F(ImageDrawTest, FiltersAndColourKeysReachTheTextures) {
    SDL_Surface* s = SDL_CreateSurface(2, 1, SDL_PIXELFORMAT_XRGB8888);
    setPixel(s, 0, 0, 0x00FF00FF);
    setPixel(s, 1, 0, 0x00102030);
    const int id = images().loadFromSurface(s, "keyed");
    SDL_DestroySurface(s);
    ASSERT_EQ(image(id).render(kScreenA), 0);
    EXPECT_NE(reportOf(id).find("'SDL_PIXELFORMAT_XRGB8888' - Opt(offline/online) 1/0"), std::string::npos);

    ASSERT_EQ(image(id).setColorKey(255, 0, 255), 0);
    // The count is already 2 before the next draw, so setColorKey() itself replaced the texture,
    // and the replacement is counted with those built by draws.
    EXPECT_NE(reportOf(id).find("'SDL_PIXELFORMAT_ARGB8888' - Opt(offline/online) 2/0"), std::string::npos)
        << "rebuilt with alpha for the key";
    clearA(9);
    ASSERT_EQ(image(id).render(kScreenA), 0);
    EXPECT_EQ(shown(0, 0), 0x090909u) << "the keyed pixel lets the background through";

    ASSERT_EQ(image(id).applyFilter(Kestrova::IF_INVERT, 0), 0);
    clearA();
    ASSERT_EQ(image(id).render(kScreenA), 0);
    // Each channel becomes 255 minus itself: 0x10, 0x20, 0x30 turn into 0xEF, 0xDF, 0xCF. No
    // markDirty() call is needed after a filter.
    EXPECT_EQ(shown(1, 0), 0xEFDFCFu);
}

}  // namespace

// On the software renderer a picture drawn much larger than itself and turned goes through a
// copy turned at about its own size: it must look as the renderer's own turned draw, colour
// and alpha modulation and blending included, also for a part of a sheet.
TEST_F(ImageDrawTest, APictureDrawnLargeAndTurnedLooksAsTheRendererTurnsIt) {
    Kestrova::Screen& screen = *screens().get(kScreenA);
    // The 160-pixel square needs about 219 pixels each way when turned by 30 degrees and about 226
    // at 135, so 256 holds it uncut.
    screen.setSize(256, 256);
    // Four quadrants of colour over a sheet twice as wide, the right half another picture.
    SDL_Surface* sheet = argbSurface(32, 16);
    // The quadrants differ in alpha as well as colour, so blending is compared too. The right half
    // is solid green, which would show up if the turned copy took pixels from outside the part.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            setPixel(sheet, x, y, x >= 16 ? 0xFF00FF00u : (x < 8 ? (y < 8 ? 0xFFFF0000u : 0xC00000FFu) : (y < 8 ? 0x80FFFF00u : 0xFFFFFFFFu)));
    const int id = images().loadFromSurface(sheet, "quadrants");
    ASSERT_GT(id, 0);
    // The reference is a plain SDL texture of the same sheet with the same modulation and
    // blending, so the two frames differ only in who turns the picture.
    SDL_Texture* reference = SDL_CreateTextureFromSurface(rendererA(), sheet);
    SDL_DestroySurface(sheet);
    ASSERT_NE(reference, nullptr);
    SDL_SetTextureColorMod(reference, 200, 220, 255);
    SDL_SetTextureAlphaMod(reference, 180);
    SDL_SetTextureBlendMode(reference, SDL_BLENDMODE_BLEND);
    ASSERT_TRUE(image(id).setColorMod(200, 220, 255));
    ASSERT_TRUE(image(id).setAlphaMod(180));

    SDL_FRect part{0, 0, 16, 16};
    SDL_FRect to{48, 48, 160, 160};
    // Each frame starts from the same grey, 40, so that both pictures blend over equal pixels. The
    // surface returned belongs to the caller.
    const auto frame = [&](const std::function<void()>& draw) {
        clearA(40);
        draw();
        return SDL_RenderReadPixels(rendererA(), nullptr);
    };
    // The first draw after the resize builds what the screen needs; it is not compared.
    SDL_DestroySurface(frame([&] { image(id).render(kScreenA, &part, &to); }));
    for (double angle : {30.0, -135.0}) {
        SCOPED_TRACE(angle);
        // A failed ASSERT leaves only this inner lambda, so frame() still reads the screen back.
        SDL_Surface* drawn =
            frame([&] { ASSERT_EQ(image(id).renderEx(angle, nullptr, SDL_FLIP_NONE, kScreenA, &part, &to), 0); });
        SDL_Surface* expected = frame(
            [&] { ASSERT_TRUE(SDL_RenderTextureRotated(rendererA(), reference, &part, &to, angle, nullptr, SDL_FLIP_NONE)); });
        // The copy smooths the picture's outer edge at its own resolution, a few pixels wide;
        // away from that edge, inside and outside, the pictures agree within 24 of 255.
        const double radians = angle * 3.14159265358979323846 / 180.0;
        const double c = std::cos(radians), s = std::sin(radians);
        int apart = 0, lit = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                Uint8 a[3], b[3];
                SDL_ReadSurfacePixel(drawn, x, y, &a[0], &a[1], &a[2], nullptr);
                SDL_ReadSurfacePixel(expected, x, y, &b[0], &b[1], &b[2], nullptr);
                int most = 0;
                // This c is a channel index that hides the cosine inside the loop only; u and v
                // below use the cosine again.
                for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a[c]) - int(b[c])));
                if (a[0] != 40 || a[1] != 40 || a[2] != 40) ++lit;
                // Offsets run from the pixel's centre to the middle of the target, 48 + 160 / 2 =
                // 128, which is also the point SDL turns about when given no centre.
                const double dx = x + 0.5 - 128.0, dy = y + 0.5 - 128.0;
                // Turns the offset back by the angle, so that u and v lie along the picture's own
                // sides and its edges are at plus and minus 80.
                const double u = c * dx + s * dy, v = -s * dx + c * dy;
                // The smaller distance is positive inside the square and negative outside, and its
                // absolute value treats both alike. With u 70 and v 10 it is 10, so the pixel is
                // compared; with u 83 and v 0 it is 3, so it is skipped.
                const double fromEdge = std::fabs(std::min(80.0 - std::fabs(u), 80.0 - std::fabs(v)));
                if (most > 24 && fromEdge > 6.0) ++apart;
            }
        // Two empty frames would agree everywhere, so at least half of the square's 25600 pixels
        // must differ from the background.
        EXPECT_GT(lit, 160 * 160 / 2) << "the turned picture is drawn";
        EXPECT_EQ(apart, 0) << "pixels away from the edge differing by more than 24";
        SDL_DestroySurface(drawn);
        SDL_DestroySurface(expected);
    }
    SDL_DestroyTexture(reference);
}
