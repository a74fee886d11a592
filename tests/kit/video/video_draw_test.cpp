// Drawing videos on screens of the offscreen driver with SDL's software renderer: the
// picture is shrunk to fit but never enlarged, stopped videos draw nothing, and a video whose
// screen has gone stops the pass.
#include <Kestrova/Config.h>

#include "video_fixture.h"

using namespace Kestrova;

namespace {

class VideoDraw : public VideoKitTest {
protected:
    void SetUp() override {
        VideoKitTest::SetUp();
        ASSERT_EQ(screen().setDriver(CRD_SOFTWARE), 0);
        ASSERT_EQ(screen().show(), 0);
    }
    Screen& screen() { return *config().get(0); }
    SDL_Renderer* renderer() { return screen().getRenderer(); }
    void clear() {
        SDL_SetRenderDrawColor(renderer(), 0, 0, 0, 255);
        SDL_RenderClear(renderer());
    }
    uint32_t pixel(int x, int y) {
        SDL_Rect one{x, y, 1, 1};
        SDL_Surface* read = SDL_RenderReadPixels(renderer(), &one);
        uint8_t r = 0, g = 0, b = 0, a = 0;
        if (read) SDL_ReadSurfacePixel(read, 0, 0, &r, &g, &b, &a);
        SDL_DestroySurface(read);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
    // The flat test colour as SDL converts it: its software renderer takes every YUV texture
    // for full range, other renderers may honour the studio range.
    static bool isFlatColour(uint32_t rgb) {
        const int r = int(rgb >> 16), g = int(rgb >> 8 & 255), b = int(rgb & 255);
        const auto near = [&](int er, int eg, int eb) {
            return std::abs(r - er) <= 3 && std::abs(g - eg) <= 3 && std::abs(b - eb) <= 3;
        };
        return near(236, 77, 44) || near(221, 82, 53);
    }
};

}  // namespace

TEST_F(VideoDraw, APictureShrinksToFitTheScreenButIsNeverEnlarged) {
    Video& v = *videos().get(load("flat_yuv420p.nut"));
    ASSERT_EQ(screen().setSize(32, 24), 0);
    clear();
    // Stopped: nothing is drawn.
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_EQ(pixel(0, 0), 0u);
    ASSERT_EQ(v.play(0), 0);
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_TRUE(isFlatColour(pixel(0, 0)));
    EXPECT_TRUE(isFlatColour(pixel(31, 23)));

    ASSERT_EQ(screen().setSize(128, 96), 0);
    clear();
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_TRUE(isFlatColour(pixel(63, 47)));
    EXPECT_EQ(pixel(64, 47), 0u);
    EXPECT_EQ(pixel(63, 48), 0u);

    const SDL_FRect box{100, 80, 10, 10};
    ASSERT_TRUE(v.setViewport(&box));
    clear();
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_EQ(pixel(0, 0), 0u);
    EXPECT_TRUE(isFlatColour(pixel(105, 85)));
    const SDL_FRect empty{0, 0, 0, 5};
    EXPECT_FALSE(v.setViewport(&empty));
    const SDL_FRect outside{60, 0, 8, 8};
    EXPECT_FALSE(v.setSourceViewport(&outside));
    const SDL_FRect inside{56, 40, 8, 8};
    EXPECT_TRUE(v.setSourceViewport(&inside));
}

TEST_F(VideoDraw, AVideoWhoseScreenHasGoneStopsThePass) {
    const int second = config().create("second");
    ASSERT_GT(second, 0);
    EXPECT_FALSE(videos().get(load("silent.mp4"))->setTarget(second));
    ASSERT_EQ(config().get(second)->setDriver(CRD_SOFTWARE), 0);
    ASSERT_EQ(config().get(second)->show(), 0);
    Video& v = *videos().get(load("flat_nv12.nut"));
    ASSERT_TRUE(v.setTarget(second));
    ASSERT_EQ(v.play(0), 0);
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_NE(videoOf(v.getID()).texture, nullptr);
    ASSERT_EQ(config().close(second), 0);
    EXPECT_EQ(videosPart().render(), -1791);
}
