// Stills: pictures converted to ARGB with the integer YUV formulas, in limited and full range.
#include "video_fixture.h"

using namespace Kestrova;

namespace {

uint32_t pixelAt(SDL_Surface* surface, int x, int y) {
    return static_cast<const uint32_t*>(surface->pixels)[size_t(y) * size_t(surface->pitch / 4) + size_t(x)];
}

}  // namespace

// Y 120, U 90, V 200 worked by hand: limited range (298 (Y - 16) ...) gives 236, 77, 44;
// full range gives 221, 82, 53, where the blue term (454 (U - 128) + 128) >> 8 = -67 shows
// the shift rounding towards minus infinity.
TEST_F(VideoKitTest, AFlatFrameConvertsToTheExactColourOfItsRange) {
    const struct {
        const char* file;
        uint32_t argb;
    } cases[] = {
        {"flat_yuv420p.nut", 0xFFEC4D2Cu},
        {"flat_nv12.nut", 0xFFEC4D2Cu},
        {"flat_full.mkv", 0xFFDD5235u},
    };
    for (const auto& c : cases) {
        Video& v = *videos().get(load(c.file));
        for (int ms : {0, 200}) {
            SDL_Surface* still = nullptr;
            ASSERT_EQ(v.decodeFrameAt(ms, &still), 0) << c.file;
            ASSERT_NE(still, nullptr);
            EXPECT_EQ(still->format, SDL_PIXELFORMAT_ARGB8888);
            EXPECT_EQ(still->w, 64);
            EXPECT_EQ(still->h, 48);
            for (auto [x, y] : {std::pair{0, 0}, {63, 47}, {31, 20}})
                EXPECT_EQ(pixelAt(still, x, y), c.argb) << c.file << " at " << x << "," << y;
            SDL_DestroySurface(still);
        }
    }
}

TEST_F(VideoKitTest, StillsFollowThePositionAskedForAndRefuseWhilePlaying) {
    const int id = load("clip.mp4");
    Video& v = *videos().get(id);
    const AVStream* stream = videoOf(id).demuxer->streams[videoOf(id).videoStream];
    SDL_Surface* still = nullptr;
    EXPECT_EQ(v.decodeFrameAt(0, nullptr), -511);
    for (int ms : {1000, 400, 1999, 0}) {
        ASSERT_EQ(v.decodeFrameAt(ms, &still), 0) << ms;
        SDL_DestroySurface(still);
        EXPECT_EQ(streamTimeMs(stream, videoOf(id).currentPts), ms / 40 * 40) << ms;
    }
    // The same still twice decodes nothing new.
    ASSERT_EQ(v.decodeFrameAt(0, &still), 0);
    SDL_Surface* again = nullptr;
    ASSERT_EQ(v.decodeFrameAt(0, &again), 0);
    EXPECT_EQ(std::memcmp(still->pixels, again->pixels, size_t(still->pitch) * size_t(still->h)), 0);
    SDL_DestroySurface(still);
    SDL_DestroySurface(again);

    ASSERT_EQ(v.play(0), 0);
    still = reinterpret_cast<SDL_Surface*>(1);
    EXPECT_EQ(v.decodeFrameAt(0, &still), -2047);
    EXPECT_EQ(still, nullptr);
}
