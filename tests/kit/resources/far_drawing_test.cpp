// Drawing into an image from far outside it: what cannot be seen draws nothing, and what is
// magnified from far away still shows the right pixels. Positions like these once reached SDL
// wrapped to negative sizes and crashed it.
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>

#include "resource_kit_fixture.h"

#include <functional>

using namespace Kestrova;
using namespace resource_test;

namespace {

constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class FarDrawing : public ResourceKitTest {
protected:
    // A 2 x 2 image of four colours, stretched by the cases.
    int quad(const char* name) {
        SurfacePtr surface = makeArgb(2, 2);
        fill(surface.get(), 0, 0, 1, 1, kRed);
        fill(surface.get(), 1, 0, 1, 1, kGreen);
        fill(surface.get(), 0, 1, 1, 1, kBlue);
        fill(surface.get(), 1, 1, 1, 1, kWhite);
        return imageFrom(surface.get(), name);
    }

    bool untouched(int imageId) {
        SDL_Surface* surface = image(imageId).getSurface();
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                if (resource_test::pixelAt(surface, x, y) != 0) return false;
        return true;
    }
};

}  // namespace

TEST_F(FarDrawing, WhatLiesFarOutsideTheImageDrawsNothing) {
    const int target = canvas("target", 16, 16);
    const int source = quad("source");
    Font& font = *Main::instance().fontMgr().get(Main::instance().fontMgr().getBuiltin("Arial10White"));
    TileMgr& tiles = Main::instance().tileMgr();
    Tile& tile = *tiles.get(tiles.create("far"));
    ASSERT_EQ(tile.assignImage(quad("tiles"), 1), 0);
    SpriteMgr& sprites = Main::instance().spriteMgr();
    Sprite& sprite = *sprites.get(sprites.create("far", 10));
    ASSERT_EQ(sprite.assignImage(quad("frames"), 1), 0);

    struct Case {
        const char* what;
        std::function<int()> draw;  // 0 when the call succeeded
    };
    const Case cases[] = {
        {"an image at x 1.08e9",
         [&] {
             SDL_FRect at{1.08e9f, 0, 2, 2};
             return image(source).render(target, nullptr, &at);
         }},
        {"an image at x 2e9, stretched",
         [&] {
             SDL_FRect at{2e9f, 0, 1e9f, 5};
             return image(source).render(target, nullptr, &at);
         }},
        {"an image at x -2e9",
         [&] {
             SDL_FRect at{-2e9f, 0, 2, 2};
             return image(source).render(target, nullptr, &at);
         }},
        {"an image mirrored at y 1.5e9",
         [&] {
             SDL_FRect at{0, 1.5e9f, 2, 2};
             return image(source).renderEx(0.0, nullptr, SDL_FLIP_HORIZONTAL, target, nullptr, &at);
         }},
        {"text placed at x 1.5e9",
         [&] {
             font.setPosition(Position{1.5e9f}, Position{0.0f});
             const int drawn = font.render("far", false, 0, target);
             font.setPosition(Position{0.0f}, Position{0.0f});
             return drawn;
         }},
        {"text kerned by 0x1b000000",
         [&] {
             font.setPosition(Position{100.0f}, Position{0.0f});
             font.setKerning(0x1b000000);
             const int drawn = font.render("kerned", false, 0, target);
             font.setKerning(0);
             font.setPosition(Position{0.0f}, Position{0.0f});
             return drawn;
         }},
        {"a glow at 1.3e9",
         [&] { return Main::instance().gfx().drawGlow(1.3e9f, 4, 3, kWhite, 1.0f, target) ? 0 : -1; }},
        {"a tile at 2e9",
         [&] {
             tile.setPosition(2e9f, 2e9f);
             return tile.render(0, target);
         }},
        {"a sprite at 2e9",
         [&] {
             sprite.setPosition(2e9f, 0, false);
             return sprite.render(target);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.draw(), 0) << c.what;
        EXPECT_TRUE(untouched(target)) << c.what;
    }
}

TEST_F(FarDrawing, MagnifiedFromFarAwayShowsThePixelUnderTheTarget) {
    const int target = canvas("target", 8, 8);
    const int source = quad("source");
    // Each source pixel spans 1e8 pixels; the target lies inside the lower right one.
    SDL_FRect at{-1.5e8f, -1.5e8f, 2e8f, 2e8f};
    ASSERT_EQ(image(source).render(target, nullptr, &at), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(pixel(target, x, y), kWhite) << x << ", " << y;

    // Text scaled by 1e8 covers the target with its first glyph's corner and goes no further.
    Font& font = *Main::instance().fontMgr().get(Main::instance().fontMgr().getBuiltin("Arial10White"));
    EXPECT_EQ(font.renderEx("Hi", false, 0, 1e8f, 1e8f, 0.0, nullptr, SDL_FLIP_NONE, target), 0);
}
