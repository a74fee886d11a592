// The animated tile layer converter on a live scene: the layer, tile set and animations it
// leaves, what it reports, and that a failed or cancelled conversion leaves nothing behind.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tile.h>
#include <Kestrova/WidgetSimple.h>
#include <SDL3/SDL_events.h>

#include <filesystem>
#include <string>

#include "../../kit/core/kit_fixture.h"
#include "frame_surfaces.h"
#include "importers/parallel_blocks.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_frame_sources.h"
#include "scenes/scene_import_settings.h"

using Kestrova::vector;

namespace {

// FNV-1a over bytes.
struct Fnv {
    // Hashes are compared only with others made in the same run, so the start value has to be the
    // same for both sides but matches no stored number.
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) value = (value ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    }
};

class AnimatedLayerTest : public KitTest {
protected:
    // The thread count and the event pump live outside the fixture object, so a value set by one
    // test would carry over into the next. Resetting them here also covers a test that an ASSERT
    // ended early.
    void TearDown() override {
        EditorZov::setParallelThreadCount(0);
        replaceImportEventPump(nullptr);
        KitTest::TearDown();
    }
    // Gives nullptr when the manager returns no positive id, so callers assert on the result
    // before using it.
    Kestrova::Scene* newScene(const char* name) {
        const int id = kit().sceneMgr().create(name, 0);
        return id > 0 ? kit().sceneMgr().get(id) : nullptr;
    }
    static Kestrova::Main& kit() { return Kestrova::Main::instance(); }
    // The 300 ms length is what gives three frames 100 ms each when a test passes no list of
    // delays.
    static SceneImportSettings settings(float match, int mode) {
        SceneImportSettings s(true);
        s.matchPercent = match;
        s.matchMode = mode;
        s.videoDurationMs = 300;
        return s;
    }
    // The atlas of the tile set that starts at global id 1.
    static SDL_Surface* atlasOf(Kestrova::Scene& scene) {
        // Goes from tile set to image to surface and yields nullptr as soon as the tile set or its
        // image is missing.
        Kestrova::Tile* tile = kit().tileMgr().get(scene.getTileResourceID(1));
        Kestrova::Image* image = tile ? kit().imageMgr().get(tile->getImage()) : nullptr;
        return image ? image->getSurface() : nullptr;
    }
    // Flattens the layer row by row, so a 4x1 layer reads left to right. A missing layer or one
    // without cells gives an empty vector.
    static vector<uint32_t> cellsOf(Kestrova::Scene& scene, int layer) {
        vector<uint32_t> cells;
        Kestrova::SceneLayerTile* tiles = scene.accessLayerTile(layer);
        if (!tiles || !tiles->getCells()) return cells;
        for (int row = 0; row < tiles->getHeight(); ++row)
            for (int column = 0; column < tiles->getWidth(); ++column) cells.push_back(tiles->getCells()[row][column]);
        return cells;
    }
    static uint64_t hashOf(Kestrova::Scene& scene) {
        Fnv hash;
        SDL_Surface* atlas = atlasOf(scene);
        // Zero marks a missing atlas. The thread test checks for it separately, because two failed
        // runs would otherwise compare equal.
        if (!atlas) return 0;
        // Hashes w * 4 bytes of a row and then steps by pitch, since a surface row may end in
        // padding bytes whose content says nothing about the picture.
        for (int y = 0; y < atlas->h; ++y) hash.add(static_cast<uint8_t*>(atlas->pixels) + y * atlas->pitch, size_t(atlas->w) * 4);
        const vector<uint32_t> cells = cellsOf(scene, 1);
        hash.add(cells.data(), cells.size() * 4);
        return hash.value;
    }
    // A snapshot taken before and after a conversion. Images and tile sets are counted over the
    // whole managers, so a leftover shows up even if the scene no longer refers to it.
    struct Counts {
        int images, tiles, layers;
        bool operator==(const Counts&) const = default;
    };
    static Counts countsOf(Kestrova::Scene& scene) {
        return {kit().imageMgr().getCount(), kit().tileMgr().getCount(), scene.getLayerCount(Kestrova::SLT_TILE)};
    }
};

// Runs the same input with one and with eight threads and compares hashes over atlas pixels and
// cell ids, so a result that depends on thread timing shows as a mismatch in either match mode.
TEST_F(AnimatedLayerTest, AtlasAndCellsAreTheSameOnOneAndEightThreads) {
    for (int mode : {0, 1}) {
        uint64_t hashes[2] = {};
        int index = 0;
        for (int threads : {1, 8}) {
            EditorZov::setParallelThreadCount(threads);
            // Mode and thread count go into the name, giving level01, level08, level11 and
            // level18, so the four scenes do not share one.
            Kestrova::Scene* scene = newScene(("level" + std::to_string(mode) + std::to_string(threads) + ".tmx").c_str());
            ASSERT_NE(scene, nullptr);
            vector<SDL_Surface*> frames = busyFrames(16, 11);
            Kestrova::string report;
            ASSERT_EQ(CtrlScenes::buildAnimatedTileLayer(scene, settings(mode == 0 ? 99.0f : 95.0f, mode), frames, 320,
                                                         240, false, "Video", nullptr, nullptr, &report),
                      0);
            // The conversion takes the surfaces over and empties the caller's vector. The failure
            // cases further down expect the same.
            EXPECT_TRUE(frames.empty());
            if (mode == 0) {
                EXPECT_NE(report.find("Deduplicate mode: OpenMP two-phase optimized prefilter\n"), std::string::npos)
                    << report;
            }
            hashes[index++] = hashOf(*scene);
        }
        EXPECT_NE(hashes[0], 0u);
        EXPECT_EQ(hashes[0], hashes[1]) << "mode " << mode;
    }
}

// Four cells of 16 x 16 over three frames: half-transparent pixels that never change, a cell
// that is clear in the first frame and red afterwards, a cell that is always clear, and a
// fourth cell with the second one's sequence.
TEST_F(AnimatedLayerTest, TransparencyIsKeptAndEqualSequencesShareOneAnimation) {
    // The folder and the second dot are there for the name check at the end: the tile set must
    // come out as level_GIFLayer, without "maps/" or ".old".
    Kestrova::Scene* scene = newScene("maps/level.old.tmx");
    ASSERT_NE(scene, nullptr);
    // Alpha stays within 1 to 254, so no pixel is fully clear or fully opaque. For example x=15,
    // y=14 gives 254 % 254 = 0 and so alpha 1.
    auto halfClear = [](int x, int y) { return uint32_t(1 + (x * 16 + y) % 254) << 24 | 0x00FF8040u; };
    vector<SDL_Surface*> frames;
    for (int f = 0; f < 3; ++f)
        frames.push_back(drawFrame(64, 16, [&](int x, int y) {
            const int cell = x / 16;
            if (cell == 0) return halfClear(x, y);
            if ((cell == 1 || cell == 3) && f > 0) return 0xFFFF0000u;
            return 0u;
        }));
    // Taken after the scene exists, so the difference of one image, one tile set and one layer
    // comes from the conversion alone.
    const Counts before = countsOf(*scene);
    ASSERT_EQ(CtrlScenes::buildAnimatedTileLayer(scene, settings(100.0f, 1), frames, 64, 16, false, "GIF", nullptr,
                                                 nullptr, nullptr),
              0);
    EXPECT_EQ(countsOf(*scene), (Counts{before.images + 1, before.tiles + 1, before.layers + 1}));
    // Distinct tiles 1 (half clear) and 2 (red), 3 the clear tile, 4 the shared animation.
    EXPECT_EQ(cellsOf(*scene, 1), (vector<uint32_t>{1, 4, 0, 4}));
    Kestrova::string name;
    ASSERT_TRUE(scene->getLayerName(1, name));
    EXPECT_EQ(name, "GIFLayer");
    SDL_Surface* atlas = atlasOf(*scene);
    ASSERT_NE(atlas, nullptr);
    // Four tiles of 16x16 are laid out two by two, which makes 32x32.
    ASSERT_EQ(atlas->w, 32);
    ASSERT_EQ(atlas->h, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Tiles 1 and 2 fill the top row, 3 and 4 the bottom one. Slot 4 holds a red picture
            // although its animation starts with the clear tile.
            ASSERT_EQ(pixelAt(atlas, x, y), halfClear(x, y)) << x << "," << y;
            ASSERT_EQ(pixelAt(atlas, 16 + x, y), 0xFFFF0000u);
            ASSERT_EQ(pixelAt(atlas, x, 16 + y), 0u);
            ASSERT_EQ(pixelAt(atlas, 16 + x, 16 + y), 0xFFFF0000u);
        }
    // The animation of tile 4 (local id 3) shows the clear tile, then red twice, 100 ms each.
    const std::string dir = uniqueTempPath("saved");
    std::filesystem::create_directories(dir);
    ASSERT_EQ(scene->save((dir + "/level.tmx").c_str(), "", "", false), 0);
    // Joins all saved tile set files, so the checks below need not know what the file is called.
    std::string tileSets;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".tsx") tileSets += readWholeFile(entry.path().string());
    // Ids in the file count from 0 while cells count from 1: tileid 2 is the clear tile 3 and
    // tileid 1 is the red tile 2. The match is on exact text, so a change in the writer's
    // indentation breaks it too.
    const std::string animation =
        "<tile id=\"3\">\n        <animation>\n            <frame tileid=\"2\" duration=\"100\"/>\n            "
        "<frame tileid=\"1\" duration=\"100\"/>\n            <frame tileid=\"1\" duration=\"100\"/>\n";
    EXPECT_NE(tileSets.find(animation), std::string::npos) << tileSets;
    EXPECT_EQ(tileSets.find("<tile id=\"0\">"), std::string::npos) << "only owner tiles are animated";
    // Named after the scene's file name up to its first dot.
    EXPECT_NE(tileSets.find("name=\"level_GIFLayer\""), std::string::npos) << tileSets;
    std::filesystem::remove_all(dir);
}

TEST_F(AnimatedLayerTest, ReportsTellWhatWasBuilt) {
    Kestrova::Scene* scene = newScene("level.tmx");
    ASSERT_NE(scene, nullptr);
    vector<SDL_Surface*> frames;
    // The left cell is blue in both frames; the right one turns from blue to green. That gives one
    // static cell, one animated cell and two distinct tiles.
    for (int f = 0; f < 2; ++f)
        frames.push_back(drawFrame(32, 16, [&](int x, int) { return x >= 16 && f == 1 ? 0xFF00FF00u : 0xFF0000FFu; }));
    SceneImportSettings chosen = settings(100.0f, 0);
    chosen.name = "Water";
    // Old text is put in first, so the full comparison below also proves that the report is
    // replaced and not appended to.
    Kestrova::string report = "left over";
    const vector<int32_t> delays{40, 60};
    // The source size of 30x14 is smaller than the 32x16 frames, and the difference is the 2 px of
    // padding reported on the right and bottom.
    ASSERT_EQ(CtrlScenes::buildAnimatedTileLayer(scene, chosen, frames, 30, 14, true, "GIF", &delays, nullptr, &report),
              0);
    // Two cells over two frames make 4 raw tiles. Blue and green are 2 unique ones, 50%, and the
    // animation's owner tile brings the atlas to 3, which is 75% of raw.
    EXPECT_EQ(report,
              "GIF was converted to an animated tile layer.\n\nSource resolution: 30x14\nPadded resolution: 32x16\n"
              "Padding: right 2 px, bottom 2 px, transparent\nTile size: 16x16\nMatch: 100.00%\nMatch mode: Pixel "
              "deviation\nDeduplicate mode: OpenMP two-phase, standard search fallback\nMax different pixels: 0\nMap "
              "cells: 2x1 (2)\nFrames: 2\nRaw tiles without deduplication: 4\nUnique tiles found: 2 (50.00%)\nStatic "
              "cells: 1\nAnimated cells: 1\nAnimated owner tiles: 1\nFinal atlas tiles: 3 (75.00%, saved 25.00%)\n\n"
              "Atlas reuse: moderate. The final atlas is still large compared with the raw tile count.\nAnimation "
              "coverage: only part of the map became animated.");
    const std::string log = logText();
    // Lines are searched one by one, so other log output may stand between them. The last entry is
    // a prefix, and the value after it is not checked.
    for (const char* line : {"[EditorZov] Imported GIF layer:\n", "  Padding: right 2 px, bottom 2 px, transparent\n",
                             "  Match: 100.00%\n", "  Max different pixels: 0\n", "  Frames: 2\n", "  Raw tiles: 4\n",
                             "  Unique tiles: 2 (50.00% of raw)\n", "  Animated tile owners: 1\n",
                             "  Final atlas tiles: 3 (75.00% of raw, saved 25.00%)\n", "[EditorZov] GIF to map bench:\n",
                             "      OpenMP searches: 0\n", "  Create Scene layer: "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    Kestrova::Tile* tile = kit().tileMgr().get(scene->getTileResourceID(1));
    ASSERT_NE(tile, nullptr);
    // A name given in the settings takes the place of the default GIFLayer part.
    EXPECT_EQ(tile->getName(), "level_Water");
}

TEST_F(AnimatedLayerTest, FailedOrCancelledConversionLeavesNothingBehind) {
    Kestrova::Scene* scene = newScene("level.tmx");
    ASSERT_NE(scene, nullptr);
    const int panelId = kit().guiMgr().create("ProgressHost", Kestrova::GUIMgr::KIND_PANEL);
    Kestrova::WidgetProgress* bar = kit().guiMgr().getPanel(panelId)->createProgress("Bar", 1);
    ASSERT_NE(bar, nullptr);
    bar->setRange(0, 7);
    // The layer slot 1 holds a layer already for the last case.
    auto frames = [] { return busyFrames(4, 3); };
    // Static, so that the pump lambda can reach both counters without a capture.
    static int stopAt = 0;
    static int pumps = 0;
    // Returns false, which cancels, on call number stopAt. The counter is raised before the
    // comparison, so a stopAt of 0 is not met and nothing is cancelled.
    replaceImportEventPump([](Kestrova::Main&) { return ++pumps != stopAt; });
    for (int step = 1; step <= 3; ++step) {
        const Counts before = countsOf(*scene);
        vector<SDL_Surface*> input = frames();
        // Restarts the count, so that step means the pump call within this conversion.
        pumps = 0;
        stopAt = step;
        Kestrova::string report = "left over";
        EXPECT_EQ(CtrlScenes::buildAnimatedTileLayer(scene, settings(95.0f, 1), input, 320, 240, false, "Video",
                                                     nullptr, bar, &report),
                  -1948)
            << "step " << step;
        // The bar reads 5, 6 and 7 for the three stops, so it has already moved on when the pump
        // is asked.
        EXPECT_EQ(bar->getValue(), 4 + step);
        EXPECT_TRUE(input.empty());
        EXPECT_TRUE(report.empty());
        EXPECT_EQ(countsOf(*scene), before) << "step " << step;
        // Here -2 is the answer for a global id that no tile set covers.
        EXPECT_EQ(scene->getTileResourceID(1), -2) << "no tile set left, step " << step;
    }
    // Switches cancelling off, so the next failure can come only from the conversion itself.
    stopAt = 0;
    ASSERT_EQ(scene->createLayer("Taken", Kestrova::SLT_TILE, 1, 2, 2), 1);
    // Counted anew, because the layer just created belongs to the state that must survive.
    const Counts before = countsOf(*scene);
    vector<SDL_Surface*> input = frames();
    EXPECT_LT(CtrlScenes::buildAnimatedTileLayer(scene, settings(95.0f, 1), input, 320, 240, false, "Video", nullptr,
                                                 nullptr, nullptr),
              0);
    EXPECT_TRUE(input.empty());
    EXPECT_EQ(countsOf(*scene), before);
    EXPECT_EQ(scene->getTileResourceID(1), -2);
    // Frames of two sizes, or not whole tiles, are refused before anything is made.
    input = frames();
    // One 16x16 frame after four of the expected size gives the error for unequal frames.
    input.push_back(drawFrame(16, 16, [](int, int) { return 0xFF000000u; }));
    EXPECT_EQ(CtrlScenes::buildAnimatedTileLayer(scene, settings(95.0f, 1), input, 320, 240, false, "Video", nullptr,
                                                 nullptr, nullptr),
              -508);
    EXPECT_TRUE(input.empty());
    // The refused call emptied the vector, so this is now the sole frame. Its width of 24 is one
    // and a half tiles, which gives the other error.
    input.push_back(drawFrame(24, 16, [](int, int) { return 0xFF000000u; }));
    EXPECT_EQ(CtrlScenes::buildAnimatedTileLayer(scene, settings(95.0f, 1), input, 24, 16, false, "Video", nullptr,
                                                 nullptr, nullptr),
              -507);
    EXPECT_EQ(countsOf(*scene), before);
}

// A quit request met while the panel is pumped ends the import and stays queued for the
// editor's own loop.
TEST_F(AnimatedLayerTest, PumpHandsAQuitBackToTheEditorsLoop) {
    // With no quit waiting the pump lets the import go on, which shows that the false below is due
    // to the pushed event.
    EXPECT_TRUE(pumpImportEvents(kit()));
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&quit));
    EXPECT_FALSE(pumpImportEvents(kit()));
    SDL_Event queued{};
    // SDL_GETEVENT takes the event off the queue, so this both proves it was still there and keeps
    // it from reaching a later test.
    EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_EVENT_QUIT, SDL_EVENT_QUIT), 1);
}

}  // namespace
