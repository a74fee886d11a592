#pragma once
// A fresh kit per test with a software-rendered screen, a scene, and helpers to read back
// what was drawn.
#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Timer.h>
#include <SDL3/SDL.h>

#include "../core/kit_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::string sceneData(const char* file) { return std::string(KESTROVA_TEST_DATA) + "/scene/" + file; }

class SceneKitTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Kestrova::Screen& screen = *config().get(0);
        ASSERT_EQ(screen.setDriver(Kestrova::CRD_SOFTWARE), 0);
        ASSERT_EQ(screen.setSize(64, 48), 0);
        ASSERT_EQ(screen.show(), 0);
        sceneId = scenes().create("Level", 3);
        ASSERT_GT(sceneId, 0);
        scene = scenes().get(sceneId);
    }

    static Kestrova::SceneMgr& scenes() { return Kestrova::Main::instance().sceneMgr(); }
    static Kestrova::ConfigMgr& config() { return Kestrova::Main::instance().configMgr(); }
    static Kestrova::ImageMgr& images() { return Kestrova::Main::instance().imageMgr(); }
    static SDL_Renderer* renderer() { return config().get(0)->getRenderer(); }

    static void clearScreen() {
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer(), 0, 0, 0, 255);
        SDL_RenderClear(renderer());
    }

    // RGBA bytes, row after row, of a screen area.
    static std::vector<uint8_t> screenPixels(const SDL_Rect& area) {
        SDL_Surface* read = SDL_RenderReadPixels(renderer(), &area);
        std::vector<uint8_t> out = rgbaOf(read);
        SDL_DestroySurface(read);
        return out;
    }

    static std::vector<uint8_t> rgbaOf(SDL_Surface* surface) {
        std::vector<uint8_t> out;
        if (!surface) return out;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                Uint8 r, g, b, a;
                SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
                out.insert(out.end(), {r, g, b, a});
            }
        }
        return out;
    }

    // A tile layer of 8-pixel cells in slot `id`, drawn from the 2 x 2 test sheet at global id 1.
    int sheetTileLayer(int id, int columns, int rows) {
        EXPECT_EQ(scene->createTileSetFromFile(sceneData("tile_sheet.png").c_str(), 1, 8, 8), 1);
        const int layer = scene->createLayer("tiles", Kestrova::SLT_TILE, id, columns, rows);
        Kestrova::SceneLayerTile* tiles = scene->accessLayerTile(layer);
        EXPECT_NE(tiles, nullptr);
        tiles->setCellWidth(8);
        tiles->setCellHeight(8);
        return layer;
    }

    // A manual clock for shakes and tile animations, in milliseconds.
    static uint64_t fakeNowNs;
    static uint64_t readFakeClock() { return fakeNowNs; }

    int sceneId = 0;
    Kestrova::Scene* scene = nullptr;
};

inline uint64_t SceneKitTest::fakeNowNs = 0;
