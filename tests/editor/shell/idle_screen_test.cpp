// The screen without an archive fills only the white around an opaque background; every pixel
// must still be what clearing to white and drawing the background gives, whatever was there.
#include <Kestrova/Image.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "../../kit/core/kit_fixture.h"
#include "gui_driver.h"
#include "shell/idle_screen.h"

using namespace Kestrova;

namespace {

// A picture of the given format whose every pixel differs from its neighbours; with alpha,
// one column in three is half transparent.
int makePicture(SDL_PixelFormat format, int width, int height) {
    SDL_Surface* surface = SDL_CreateSurface(width, height, format);
    // The casts wrap at 256: red at x = 37 is 259 and becomes 3. A step of 7 across and 5 down
    // still keeps adjacent pixels different.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SDL_WriteSurfacePixel(surface, x, y, Uint8(x * 7), Uint8(y * 5), Uint8(x + y), x % 3 == 0 ? 128 : 255);
    char name[64];
    // Size and format are both in the name, so the opaque and the alpha picture of 120x80 do not
    // share one.
    std::snprintf(name, sizeof name, "idle picture %dx%d %x", width, height, unsigned(format));
    const int id = Main::instance().imageMgr().loadFromSurface(surface, name);
    SDL_DestroySurface(surface);
    return id;
}

class IdleScreenTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        driver = std::make_unique<GuiDriver>();
        // The expected area in the test below is centred with these same numbers, so the two must
        // change together.
        ASSERT_EQ(driver->screen().setSize(300, 200), 0);
        driver->runFrames(1);
    }
    void TearDown() override {
        // The driver goes before the kit is torn down, the reverse of the order in SetUp.
        driver.reset();
        KitTest::TearDown();
    }

    // Red everywhere first, so that a pixel left out shows.
    void paintRed() {
        SDL_Renderer* renderer = driver->screen().getRenderer();
        SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
        SDL_RenderClear(renderer);
    }

    std::unique_ptr<GuiDriver> driver;
};

// Draws each case twice from the same red start, once through drawIdleScreen and once by the plain
// clear and render, and compares the two frames pixel by pixel.
TEST_F(IdleScreenTest, EveryPixelIsWhatAClearAndTheBackgroundGive) {
    struct Case {
        const char* what;
        SDL_PixelFormat format;
        int width, height;
        // Applied once, before both drawings, so that the opacity, colour key or scale affects
        // them equally.
        std::function<void(Screen&, Image&)> setUp;
    } cases[] = {
        {"opaque, inside the screen", SDL_PIXELFORMAT_XRGB8888, 120, 80, [](Screen&, Image&) {}},
        {"opaque, larger than the screen", SDL_PIXELFORMAT_XRGB8888, 340, 230, [](Screen&, Image&) {}},
        {"with alpha", SDL_PIXELFORMAT_ARGB8888, 120, 80, [](Screen&, Image&) {}},
        {"opaque at half opacity", SDL_PIXELFORMAT_XRGB8888, 121, 81, [](Screen&, Image& p) { p.setAlphaMod(128); }},
        {"opaque, keyed", SDL_PIXELFORMAT_XRGB8888, 119, 79, [](Screen&, Image& p) { p.setColorKey(0, 0, 0); }},
        {"opaque, under a scale", SDL_PIXELFORMAT_XRGB8888, 118, 78,
         [](Screen& s, Image&) { SDL_SetRenderScale(s.getRenderer(), 1.5f, 1.5f); }},
    };
    Screen& screen = driver->screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image* picture = Main::instance().imageMgr().get(makePicture(c.format, c.width, c.height));
        ASSERT_NE(picture, nullptr);
        c.setUp(screen, *picture);

        paintRed();
        drawIdleScreen(screen, picture);
        // Read back now, because the reference drawing below goes over the same screen.
        const std::vector<uint32_t> drawn = framePixels(screen);

        paintRed();
        screen.clear(255, 255, 255, 255);
        // The halves are whole numbers: a width of 121 gives (300 - 121) / 2 = 89, not 89.5. A
        // width of 340 gives -20, so the picture runs past both sides of the screen.
        SDL_FRect area{float((300 - c.width) / 2), float((200 - c.height) / 2), float(c.width), float(c.height)};
        picture->render(0, nullptr, &area);
        EXPECT_EQ(drawn, framePixels(screen));
        // The renderer is shared by the cases, so a scale set by one would carry over to those
        // after it.
        SDL_SetRenderScale(screen.getRenderer(), 1, 1);
    }
}

TEST_F(IdleScreenTest, WithoutAPictureTheScreenIsWhite) {
    paintRed();
    drawIdleScreen(driver->screen(), nullptr);
    const std::vector<uint32_t> pixels = framePixels(driver->screen());
    // With no pixels at all the count below would be 0 == 0 and pass without having checked
    // anything.
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFFFFFFFFu), std::ptrdiff_t(pixels.size()));
}

}  // namespace
