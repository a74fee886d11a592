// Screen textures of an image on a software renderer of its own: formats, colour keys,
// dirty areas uploaded once as their union, rebuilding and release.
#include "graphics/image/texture_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Kestrova::ScreenHandles;
using Kestrova::ScreenTexture;
using Kestrova::TextureTable;

// Gives each test a 64 x 64 window, a software renderer on it and the handles under which a table
// files its textures. The tables are locals of the test bodies, so they are destroyed before
// TearDown takes the renderer away.
class TextureTableTest : public testing::Test {
protected:
    void SetUp() override {
        // Window surfaces in plain memory: no GL context behind the offscreen windows.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("textures", 64, 64, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, SDL_SOFTWARE_RENDERER);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // The id, renderer and window that build() takes; the tests use this id again for find()
        // and release().
        screen = ScreenHandles{0x04000000, renderer, window};
    }
    // Undoes SetUp in reverse: the renderer draws to the window, so it goes first, and the video
    // subsystem last.
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The texture's pixels as ARGB8888, read back through the renderer.
    std::vector<uint32_t> contents(SDL_Texture* texture, int w, int h) {
        // Clears to zero and draws with blending off, so the texture's pixels replace the
        // background and the read-back shows their stored colour rather than a mix. The area must
        // fit the 64 x 64 window, since the pixels are read from there.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        const SDL_FRect area{0, 0, float(w), float(h)};
        SDL_RenderTexture(renderer, texture, nullptr, &area);
        // Sets BLEND whatever mode the texture had before the call.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
        SDL_Surface* argb = SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888);
        std::vector<uint32_t> out;
        // The pitch is in bytes, so it is divided by 4 to step through 32-bit pixels. Alpha is
        // masked off, which is why the expected values in the tests have a zero top byte.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] & 0x00FFFFFF);
        SDL_DestroySurface(read);
        SDL_DestroySurface(argb);
        return out;
    }

    // The value is a raw pixel in the surface's own format, and the caller destroys the surface.
    static SDL_Surface* filled(int w, int h, SDL_PixelFormat format, uint32_t value) {
        SDL_Surface* s = SDL_CreateSurface(w, h, format);
        SDL_FillSurfaceRect(s, nullptr, value);
        return s;
    }

    static SDL_PixelFormat formatOf(SDL_Texture* texture) {
        return SDL_PixelFormat(
            SDL_GetNumberProperty(SDL_GetTextureProperties(texture), SDL_PROP_TEXTURE_FORMAT_NUMBER, 0));
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ScreenHandles screen;
};

// Alpha or a colour key calls for a texture with alpha; an opaque image on the software renderer
// takes the window surface's format instead.
TEST_F(TextureTableTest, FormatFollowsAlphaAndColourKey) {
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window);
    ASSERT_NE(windowSurface, nullptr);
    struct Case {
        const char* label;
        SDL_PixelFormat surfaceFormat;
        bool colorKey;
        SDL_PixelFormat textureFormat;
    };
    const Case cases[] = {
        {"alpha", SDL_PIXELFORMAT_ABGR8888, false, SDL_PIXELFORMAT_ARGB8888},
        {"colour key", SDL_PIXELFORMAT_RGB24, true, SDL_PIXELFORMAT_ARGB8888},
        {"opaque on software", SDL_PIXELFORMAT_RGB24, false, windowSurface->format},
    };
    // A new table per case, because a second build for the same screen returns the entry already
    // there and would keep the first case's format.
    for (const Case& c : cases) {
        TextureTable table;
        SDL_Surface* s = filled(4, 4, c.surfaceFormat, 0);
        ScreenTexture* entry = nullptr;
        ASSERT_EQ(table.build(screen, s, c.colorKey, entry), 0) << c.label;
        EXPECT_EQ(formatOf(entry->texture), c.textureFormat) << c.label;
        // A fresh entry counts as built by optimizing, not by rendering, and has no pending
        // changes, since building uploads the whole surface.
        EXPECT_EQ(entry->renderBuilt, 0);
        EXPECT_EQ(entry->optimizeBuilt, 1);
        EXPECT_FALSE(entry->dirty);
        ScreenTexture* again = nullptr;
        EXPECT_EQ(table.build(screen, s, c.colorKey, again), 0);
        EXPECT_EQ(again, entry) << "a screen's texture is built once";
        SDL_DestroySurface(s);
    }
}

// Draws the built texture over a grey background to see the key at work, which checks the
// converted alpha rather than only the format.
TEST_F(TextureTableTest, ColourKeyBecomesTransparency) {
    SDL_Surface* s = filled(2, 1, SDL_PIXELFORMAT_XRGB8888, 0x00FF00FF);
    static_cast<uint32_t*>(s->pixels)[1] = 0x00123456;
    SDL_SetSurfaceColorKey(s, true, 0x00FF00FF);
    TextureTable table;
    ScreenTexture* entry = nullptr;
    ASSERT_EQ(table.build(screen, s, true, entry), 0);
    // Grey 9 in each channel sums to 27. The keyed colour 0xFF00FF would sum to 510 if it were
    // drawn.
    SDL_SetRenderDrawColor(renderer, 9, 9, 9, 255);
    SDL_RenderClear(renderer);
    const SDL_FRect area{0, 0, 2, 1};
    SDL_RenderTexture(renderer, entry->texture, nullptr, &area);
    SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
    Uint8 r, g, b;
    SDL_ReadSurfacePixel(read, 0, 0, &r, &g, &b, nullptr);
    EXPECT_EQ(r + g + b, 27) << "the keyed pixel lets the background through";
    SDL_ReadSurfacePixel(read, 1, 0, &r, &g, &b, nullptr);
    EXPECT_EQ(b, 0x56);
    SDL_DestroySurface(read);
    SDL_DestroySurface(s);
}

// Two separate marks merge into one rectangle, and upload() sends that rectangle and clears the
// mark.
TEST_F(TextureTableTest, DirtyAreasUploadOnceAsTheirUnion) {
    SDL_Surface* s = filled(8, 1, SDL_PIXELFORMAT_ARGB8888, 0xFF000000);
    TextureTable table;
    ScreenTexture* entry = nullptr;
    ASSERT_EQ(table.build(screen, s, false, entry), 0);
    auto* pixels = static_cast<uint32_t*>(s->pixels);
    // Pixel x now holds x + 1. Writing through the pointer tells the table nothing, so the texture
    // stays black until areas are marked and uploaded.
    for (int x = 0; x < 8; ++x) pixels[x] = 0xFF000000 | uint32_t(x + 1);
    table.markDirty({1, 0, 1, 1});
    table.markDirty({4, 0, 2, 1});
    ASSERT_TRUE(entry->dirty);
    // Columns 1 and 4 to 5 merge into columns 1 to 5, hence a width of 5.
    EXPECT_EQ(entry->dirtyRect.x, 1);
    EXPECT_EQ(entry->dirtyRect.w, 5);
    ASSERT_TRUE(entry->upload(s));
    EXPECT_FALSE(entry->dirty);
    // Pixels 1 to 5 came over, pixel 3 with them as part of the union; 0, 6 and 7 did not.
    EXPECT_EQ(contents(entry->texture, 8, 1), (std::vector<uint32_t>{0, 2, 3, 4, 5, 6, 0, 0}));
    SDL_DestroySurface(s);
}

TEST_F(TextureTableTest, UploadClipsToTheSurfaceAndConvertsFormats) {
    SDL_Surface* s = filled(4, 1, SDL_PIXELFORMAT_RGB24, 0);
    TextureTable table;
    ScreenTexture* entry = nullptr;
    ASSERT_EQ(table.build(screen, s, true, entry), 0);  // a key forces ARGB8888
    std::memcpy(s->pixels, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12);
    // Reaches above and beyond the 4 x 1 surface; cut to it, only columns 2 and 3 of row 0 remain.
    entry->markDirty({2, -5, 40, 40});
    ASSERT_TRUE(entry->upload(s));
    // Columns 2 and 3 are bytes 7 to 9 and 10 to 12 in red, green, blue order. Columns 0 and 1
    // keep the black from the build.
    EXPECT_EQ(contents(entry->texture, 4, 1), (std::vector<uint32_t>{0, 0, 0x070809, 0x0A0B0C}));
    SDL_DestroySurface(s);
}

// A rebuild refreshes existing entries in place: the test goes on reading through the pointer it
// got from build(). Release then works by screen id.
TEST_F(TextureTableTest, RebuildChoosesTheFormatAnewAndReleaseDropsScreens) {
    SDL_Surface* s = filled(2, 2, SDL_PIXELFORMAT_XRGB8888, 0x000000FF);
    TextureTable table;
    ScreenTexture* entry = nullptr;
    ASSERT_EQ(table.build(screen, s, false, entry), 0);
    ASSERT_EQ(formatOf(entry->texture), SDL_GetWindowSurface(window)->format);
    // Turns the blue surface green. Only one pixel is marked dirty below, yet all four must be
    // green afterwards, since a rebuild uploads everything.
    SDL_FillSurfaceRect(s, nullptr, 0x0000FF00);
    SDL_SetSurfaceColorKey(s, true, 0x00123456);
    entry->markDirty({0, 0, 1, 1});
    // The callback captures nothing, so the handles reach it through a static.
    static ScreenHandles current;
    current = screen;
    ASSERT_TRUE(table.rebuild(s, true, [](int, ScreenHandles& out) {
        out = current;
        return 0;
    }));
    EXPECT_EQ(entry->renderBuilt, 1);
    EXPECT_FALSE(entry->dirty);
    EXPECT_EQ(formatOf(entry->texture), SDL_PIXELFORMAT_ARGB8888) << "a colour key asks for alpha";
    EXPECT_EQ(contents(entry->texture, 2, 2), (std::vector<uint32_t>(4, 0x00FF00)));
    // The callback's non-zero code stands for a screen that cannot be resolved, and rebuild
    // reports it as false.
    EXPECT_FALSE(table.rebuild(s, true, [](int, ScreenHandles&) { return -1782; })) << "a screen that is gone";

    // An id the table does not hold leaves the other entries alone.
    table.release(0x04000001);
    EXPECT_NE(table.find(screen.id), nullptr);
    table.release(screen.id);
    EXPECT_EQ(table.find(screen.id), nullptr);
    SDL_DestroySurface(s);
}

}  // namespace
