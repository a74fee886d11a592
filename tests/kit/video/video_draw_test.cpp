// Drawing videos on screens of the offscreen driver with SDL's software renderer: the
// picture is shrunk to fit but never enlarged, stopped videos draw nothing, a video whose
// screen has gone stops the pass, and played pictures have the colours of stills.
#include <Kestrova/Config.h>

#include "video_fixture.h"

using namespace Kestrova;

namespace {

// Draws videos on offscreen screens and reads single pixels back to see where the picture landed
// and in which colour. SetUp chooses the software renderer and shows the default screen, since
// there is no renderer to read from before that. A test then sizes the screen, starts a video,
// clears, renders one pass of the video manager and samples points on both sides of the expected
// edges.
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
    // Answers the pixel as 0xRRGGBB without alpha. If the read fails, the channels keep their
    // zeros and the answer equals black.
    uint32_t pixel(int x, int y) {
        SDL_Rect one{x, y, 1, 1};
        SDL_Surface* read = SDL_RenderReadPixels(renderer(), &one);
        uint8_t r = 0, g = 0, b = 0, a = 0;
        if (read) SDL_ReadSurfacePixel(read, 0, 0, &r, &g, &b, &a);
        SDL_DestroySurface(read);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
    // The flat test colour (Y 120, U 90, V 200, studio range) as stills convert it.
    static bool isFlatColour(uint32_t rgb) { return isNear(rgb, 236, 77, 44); }
    // Each channel may be off by 2, which leaves room for rounding in the renderer's conversion:
    // for 236, values from 234 to 238 pass.
    static bool isNear(uint32_t rgb, int r, int g, int b) {
        return std::abs(int(rgb >> 16) - r) <= 2 && std::abs(int(rgb >> 8 & 255) - g) <= 2 &&
               std::abs(int(rgb & 255) - b) <= 2;
    }
};

}  // namespace

TEST_F(VideoDraw, APictureShrinksToFitTheScreenButIsNeverEnlarged) {
    Video& v = *videos().get(load("flat_yuv420p.nut"));
    // The 64 by 48 picture has to be halved to fit, so it reaches both opposite corners, (0, 0)
    // and (31, 23).
    ASSERT_EQ(screen().setSize(32, 24), 0);
    clear();
    // Stopped: nothing is drawn.
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_EQ(pixel(0, 0), 0u);
    ASSERT_EQ(v.play(0), 0);
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_TRUE(isFlatColour(pixel(0, 0)));
    EXPECT_TRUE(isFlatColour(pixel(31, 23)));

    // This screen is twice the picture's size, yet the picture stays 64 by 48 at the top left. Its
    // last pixel is (63, 47), and the neighbours at x 64 and y 48 keep the cleared black.
    ASSERT_EQ(screen().setSize(128, 96), 0);
    clear();
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_TRUE(isFlatColour(pixel(63, 47)));
    EXPECT_EQ(pixel(64, 47), 0u);
    EXPECT_EQ(pixel(63, 48), 0u);

    // With a viewport the picture moves away from the origin, which stays black, and colours the
    // middle of the box at (105, 85).
    const SDL_FRect box{100, 80, 10, 10};
    ASSERT_TRUE(v.setViewport(&box));
    clear();
    EXPECT_EQ(videosPart().render(), 0);
    EXPECT_EQ(pixel(0, 0), 0u);
    EXPECT_TRUE(isFlatColour(pixel(105, 85)));
    // A viewport without width is refused.
    const SDL_FRect empty{0, 0, 0, 5};
    EXPECT_FALSE(v.setViewport(&empty));
    // The source part must lie within the 64 by 48 picture. Here 60 + 8 = 68 passes the right
    // edge; the next one ends exactly on it, with 56 + 8 = 64 and 40 + 8 = 48, and is accepted.
    const SDL_FRect outside{60, 0, 8, 8};
    EXPECT_FALSE(v.setSourceViewport(&outside));
    const SDL_FRect inside{56, 40, 8, 8};
    EXPECT_TRUE(v.setSourceViewport(&inside));
}

TEST_F(VideoDraw, AVideoWhoseScreenHasGoneStopsThePass) {
    const int second = config().create("second");
    ASSERT_GT(second, 0);
    // The new screen has not been shown yet, so it can't be a target. After setDriver and show the
    // same kind of call succeeds.
    EXPECT_FALSE(videos().get(load("silent.mp4"))->setTarget(second));
    ASSERT_EQ(config().get(second)->setDriver(CRD_SOFTWARE), 0);
    ASSERT_EQ(config().get(second)->show(), 0);
    Video& v = *videos().get(load("flat_nv12.nut"));
    ASSERT_TRUE(v.setTarget(second));
    ASSERT_EQ(v.play(0), 0);
    EXPECT_EQ(videosPart().render(), 0);
    // The pass has made a texture for the video, which belongs to the second screen's renderer.
    // Closing that screen below therefore takes away what the video draws with.
    EXPECT_NE(videoOf(v.getID()).texture, nullptr);
    ASSERT_EQ(config().close(second), 0);
    EXPECT_EQ(videosPart().render(), -1791);
}

// Studio-range black and white (Y 16 and 235), which FFmpeg decodes to 0 and 255.
TEST_F(VideoDraw, PlayedPicturesHaveTheColoursOfStills) {
    const int id = load("black_white.mp4");
    Video& v = *videos().get(id);
    SDL_Surface* still = nullptr;
    // The still is taken before play, as decodeFrameAt refuses a playing video.
    ASSERT_EQ(v.decodeFrameAt(0, &still), 0);
    uint8_t black[3] = {}, white[3] = {};
    // x = 8 lies in the black part and x = 56 in the white. The same coordinates are read from the
    // screen later, so both ways of decoding are compared at the same spots.
    SDL_ReadSurfacePixel(still, 8, 24, &black[0], &black[1], &black[2], nullptr);
    SDL_ReadSurfacePixel(still, 56, 24, &white[0], &white[1], &white[2], nullptr);
    SDL_DestroySurface(still);
    ASSERT_EQ(screen().setSize(64, 48), 0);
    ASSERT_EQ(v.play(0), 0);
    clear();
    EXPECT_EQ(videosPart().render(), 0);
    const struct {
        const char* what;
        int x;
        const uint8_t* stillColour;
        int expected;
    } cases[] = {{"black", 8, black, 0}, {"white", 56, white, 255}};
    // Three comparisons for each colour: screen against the pure value, screen against still, and
    // still against the pure value. A failure thus shows which of the two conversions is off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(isNear(pixel(c.x, 24), c.expected, c.expected, c.expected)) << std::hex << pixel(c.x, 24);
        EXPECT_TRUE(isNear(pixel(c.x, 24), c.stillColour[0], c.stillColour[1], c.stillColour[2]));
        EXPECT_TRUE(isNear(uint32_t(c.stillColour[0]) << 16 | c.stillColour[1] << 8 | c.stillColour[2], c.expected,
                           c.expected, c.expected));
    }
}
