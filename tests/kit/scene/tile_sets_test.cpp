// Tile sets: global id ranges, cell resolution with flips and animations, and tile layers
// checked against the tile sets.
#include "scene/scene_pimpl.h"
#include "scene_fixture.h"

using namespace Kestrova;

namespace {

// Fixture for tests that work below the public Scene interface: part() reaches the scene's PIMPL,
// where id ranges are reserved, cells resolved and tile layers validated. The two helpers return
// resource ids for createTileSet. A strip becomes a tile set with one global id for each of its
// `count` tiles, a lone image a collection that takes a single id, and the expected ranges in the
// tests follow from those sizes.
class TileSets : public SceneKitTest {
protected:
    Scene::PIMPL& part() { return scenePart(*scene); }

    // A Tile of `count` 8-pixel tiles in a row.
    int stripTile(const char* name, int count) {
        // The width is a multiple of 8 and the height exactly 8, so the 8x8 cut below gives
        // `count` tiles. The pixels are never drawn on; the tests look at ids and ranges, not
        // colours.
        SDL_Surface* s = SDL_CreateSurface(8 * count, 8, SDL_PIXELFORMAT_ARGB8888);
        const int image = images().loadFromSurface(s, name);
        SDL_DestroySurface(s);
        TileMgr& tiles = Main::instance().tileMgr();
        // The suffix shows up in the log: a strip named "strip" is reported as TileSet
        // 'strip-tile'.
        const int tile = tiles.create((std::string(name) + "-tile").c_str());
        // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
        // function that returns int.
        EXPECT_GE(tiles.get(tile)->assignImage(image, 1), 0);
        EXPECT_TRUE(tiles.get(tile)->setOffset(1, 8, 8));
        return tile;
    }

    int singleImage(const char* name, int w, int h) {
        SDL_Surface* s = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        const int image = images().loadFromSurface(s, name);
        SDL_DestroySurface(s);
        return image;
    }
};

}  // namespace

TEST_F(TileSets, GlobalIdsAreChosenAboveTheHighestAndMayNotCollide) {
    // An id of -1 asks for the first id above the highest one in use, which is 1 in an empty
    // scene. The call only answers and holds nothing: the tile set created next still gets 1.
    EXPECT_EQ(part().reserveGidRange(-1, 1), 1);
    EXPECT_EQ(scene->createTileSet(stripTile("strip", 64), -1), 1);
    EXPECT_EQ(part().reserveGidRange(-1, 4), 65);
    EXPECT_EQ(scene->createTileSet(singleImage("single", 8, 8), 200), 200);
    // The new range starts after 200 even though 65 to 199 are free, because gaps are not searched
    // when the id is left open.
    EXPECT_EQ(part().reserveGidRange(-1, 1), 201);
    // The end of a range is first + count - 1: 60 with 11 ids is [60, 70], which meets the strip's
    // 1 to 64, and 195 with 10 ids is [195, 204], which meets the lone image at 200.
    EXPECT_EQ(part().reserveGidRange(60, 11), -1);
    EXPECT_EQ(part().reserveGidRange(195, 10), -1);
    EXPECT_EQ(part().reserveGidRange(0, 1), -1);
    // The last id would be 2147483699, above the largest signed 32-bit value, 2147483647.
    EXPECT_EQ(part().reserveGidRange(2147483600, 100), -1);
    EXPECT_EQ(part().reserveGidRange(65, 0), -1);
    const std::string log = logText();
    for (const char* line : {"[Scene] Error: TileSet Global ID range [60, 70] collides with existing TileSet (ID 1).\n",
                             "[Scene] Error: TileSet Global ID range [195, 204] collides with existing TileSet (ID 200).\n",
                             "[Scene] Error: TileSet Global ID range is out of bounds.\n",
                             "TileSet 'strip-tile' with Global ID '1' loaded: 64 tiles.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(scene->getTileSetType(5), STST_TILESET);
    EXPECT_EQ(scene->getTileSetType(200), STST_COLLECTION);
    EXPECT_EQ(scene->getTileSetType(0), -1);
    EXPECT_EQ(scene->getTileSetType(150), -1);
    // The two failures have their own codes: -1 for id 0, which stands for an empty cell, and -2
    // for an id such as 150 that lies between the sets.
    EXPECT_EQ(scene->getTileResourceID(0), -1);
    EXPECT_EQ(scene->getTileResourceID(150), -2);
    EXPECT_EQ(scene->getTileResourceID(5), scene->getTileResourceID(64));
    EXPECT_EQ(scene->createTileSet(0x55000001, -1), -511);
    EXPECT_EQ(scene->createTileSet(0x13FFFFFF, -1), -1790);
}

TEST_F(TileSets, CellsResolveToTheirTileWhateverTheTopBits) {
    const int tile = stripTile("strip", 8);
    ASSERT_EQ(scene->createTileSet(tile, 1), 1);
    // The tile index comes back with the cell's top four bits; bit 28 is no flip.
    struct {
        // The index counts from the set's first id. For 0x80000005 the id is 5, less the first id
        // 1 gives 4, and the top bit is put back to make 0x80000004.
        uint32_t value;
        uint32_t index;
    } cases[] = {{5, 4}, {0x80000005u, 0x80000004u}, {0x10000005u, 0x10000004u}, {0x60000001u, 0x60000000u}};
    for (const auto& c : cases) {
        int tileId = 0;
        uint32_t index = 0;
        ASSERT_EQ(part().resolveCellTile(c.value, tileId, index), 0) << std::hex << c.value;
        EXPECT_EQ(tileId, tile);
        EXPECT_EQ(index, c.index) << std::hex << c.value;
    }
    int tileId = 0;
    uint32_t index = 0;
    // The set holds ids 1 to 8, so 9 is the first one past its end.
    EXPECT_EQ(part().resolveCellTile(9, tileId, index), -1);
}

TEST_F(TileSets, AnimationsCheckTheirFramesAndKeepTheirCadence) {
    ASSERT_EQ(scene->createTileSet(stripTile("strip", 8), 1), 1);
    ASSERT_EQ(scene->createTileSet(singleImage("other", 8, 8), 50), 50);
    struct {
        unsigned gid;
        std::vector<unsigned> frames;
        std::vector<int> durations;
        // Each refusal has its own code: no frames, counts that differ, a tile or a frame in no
        // set (30), a frame from another set (50), a zero duration, a frame with a flip bit. The
        // one valid case comes last and gives tile 2 the frames 3 and 4, which the resolution
        // below depends on.
        int result;
    } cases[] = {
        {0, {1}, {100}, -511},       {2, {}, {}, -510},          {2, {1, 2}, {100}, -509},
        {30, {1}, {100}, -1791},     {2, {1, 50}, {1, 1}, -505}, {2, {1, 3}, {100, 0}, -507},
        {2, {0x80000000u}, {1}, -506}, {2, {1, 30}, {1, 1}, -1790}, {2, {3, 4}, {100, 100}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scene->setTileAnimation(c.gid, Kestrova::vector<unsigned>(c.frames.begin(), c.frames.end()),
                                          Kestrova::vector<int>(c.durations.begin(), c.durations.end())),
                  c.result)
            << c.gid;
    }
    int tileId = 0;
    uint32_t index = 0;
    ASSERT_EQ(part().resolveCellTile(0x40000002u, tileId, index), 0);
    EXPECT_EQ(index, 0x40000002u);  // the animation's first frame, gid 3, keeps the cell's flip

    struct {
        uint64_t now;
        // Time left over within a frame is kept. At 1250 two frames have passed, which wraps to
        // frame 0 with the clock at 1200, so 1299 is still too early and 1300 moves on to frame 1.
        // By 2300 ten more frames have passed, an even number, so it is frame 1 again.
        int frame;
    } steps[] = {{1000, 0}, {1250, 0}, {1299, 0}, {1300, 1}, {2300, 1}, {12300, 1}};
    // Two frames of 100 ms from t = 1000; ten seconds later only 64 frames are caught up.
    SceneTileAnimation animation;
    animation.frames = {2, 3};
    animation.durations = {100, 100};
    for (const auto& s : steps) {
        animation.advance(s.now);
        EXPECT_EQ(animation.currentFrame, s.frame) << s.now;
    }
    // The clock stops at 8700, not 12300: it moves only by the 64 frames that were stepped
    // through.
    EXPECT_EQ(animation.lastTicks, 2300u + 64u * 100u);
    animation.durations = {0, 100};
    animation.currentFrame = 0;
    // The call has to return, with frame 0 still current, even though that frame's duration is
    // zero.
    animation.advance(100000);
    EXPECT_EQ(animation.currentFrame, 0);
    EXPECT_EQ(scene->clearTileAnimation(2), 0);
    EXPECT_EQ(scene->clearTileAnimation(0), -511);
}

TEST_F(TileSets, LayersBecomeReadyWithTheirTileSetsAndLoseFeaturesWithoutThem) {
    const int layer = scene->createLayer("t", SLT_TILE, 1, 2, 2);
    // A row and column of -1 fill the whole layer, so all four cells need id 3 before the layer
    // can be drawn.
    scene->accessLayerTile(layer)->setCellValue(-1, -1, 3);
    scene->accessLayerTile(layer)->setCellWidth(8);
    scene->accessLayerTile(layer)->setCellHeight(8);
    EXPECT_FALSE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    ASSERT_EQ(scene->createTileSet(stripTile("strip", 4), 1), 1);
    EXPECT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    EXPECT_TRUE(scene->closeTileSet(1));
    // Closing the set leaves id 3 without a tile, so the layer loses the render feature it was
    // granted above.
    EXPECT_EQ(scene->getLayerFeatures(layer), 0u);
    const std::string log = logText();
    for (const char* line : {"  1 layer is now ready\n", "[Scene] Info: TileSet 'strip-tile' with Global ID '1' freed: 4 tiles.\n",
                             "  1 layer was disabled.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    // Closing an id that no set holds any more still reports success.
    EXPECT_TRUE(scene->closeTileSet(1));
    // The scene closes the Tile together with its set, so the test does not close it itself.
    EXPECT_EQ(Main::instance().tileMgr().getCount(), 0);
}

// Cells are checked against the sets' ranges, not a list of the ids used: a cell in a gap
// between sets or beyond them still refuses the layer, and closing a set before others keeps
// those after it found.
TEST_F(TileSets, EveryCellMustFallInASetWhereverTheSetsLie) {
    ASSERT_EQ(scene->createTileSet(stripTile("low", 4), 1), 1);
    ASSERT_EQ(scene->createTileSet(stripTile("high", 4), 9), 9);
    const int layer = scene->createLayer("t", SLT_TILE, 1, 3, 2);
    SceneLayerTile& cells = *scene->accessLayerTile(layer);
    // Read row by row, three to a row. The sets cover 1 to 4 and 9 to 12, so 7 and 6 fall in the
    // gap; the flipped 1 counts as plain 1. The log is expected to name 6, although 7 comes first
    // in the layer.
    const uint32_t values[] = {12, 1 | 0x80000000u, 9, 7, 4, 6};
    for (int i = 0; i < 6; ++i) cells.setCellValue(i / 3, i % 3, values[i]);
    EXPECT_EQ(part().validateTileLayer(layer), -3);
    EXPECT_NE(logText().find("Error: tile '6' in layer 't' not found in loaded TileSets.\n"), std::string::npos) << logText();
    ASSERT_EQ(scene->createTileSet(stripTile("middle", 4), 5), 5);
    EXPECT_EQ(part().validateTileLayer(layer), 0);
    // Ids 3 to 10 touch all three sets, and the message names the lowest.
    EXPECT_EQ(part().reserveGidRange(3, 8), -1);
    EXPECT_NE(logText().find("collides with existing TileSet (ID 1).\n"), std::string::npos);
    EXPECT_TRUE(scene->closeTileSet(2));
    EXPECT_EQ(scene->getTileSetType(12), STST_TILESET);
    EXPECT_EQ(scene->getTileSetType(3), -1);
    // The ids 1 to 4 freed by the closing are not handed out for -1, which still goes above 12,
    // but they can be asked for by number, as the next line does.
    EXPECT_EQ(part().reserveGidRange(-1, 1), 13);
    EXPECT_EQ(part().reserveGidRange(1, 4), 1);
    cells.setCellValue(0, 1, 13);
    EXPECT_EQ(part().validateTileLayer(layer), -3);
}

TEST_F(TileSets, OversizedTilesWidenTheVisibleRangeLeftAndDown) {
    const int layer = scene->createLayer("t", SLT_TILE, 1, 100, 50);
    SceneLayerTile& tiles = *scene->accessLayerTile(layer);
    tiles.setCellWidth(16);
    tiles.setCellHeight(16);
    const SDL_Rect viewport{0, 0, 320, 200};
    struct {
        float x, y;
        int firstColumn, endColumn, firstRow, endRow, startX;
    } ranges[] = {{0, 0, 0, 20, 0, 13, 0}, {-5, -5, -1, 20, -1, 13, -16}, {17.5f, 0, 1, 22, 0, 13, 16}};
    for (const auto& r : ranges) {
        const SceneLayerTile::VisibleRange v = tiles.calculateVisibleRange(viewport, r.x, r.y);
        EXPECT_EQ(v.firstColumn, r.firstColumn);
        EXPECT_EQ(v.endColumn, r.endColumn);
        EXPECT_EQ(v.firstRow, r.firstRow);
        EXPECT_EQ(v.endRow, r.endRow);
        EXPECT_EQ(v.startX, r.startX);
    }
    tiles.setCellValue(0, 0, 1);
    ASSERT_EQ(scene->createTileSet(singleImage("big", 48, 48), 1), 1);
    const SceneLayerTile::VisibleRange v = tiles.calculateVisibleRange(viewport, 0, 0);
    // A 48 pixel tile covers three 16 pixel cells, reaching right and up from its own. Cells two
    // columns to the left and two rows below the view can therefore still show in it: 0 - 2 = -2
    // and 13 + 2 = 15.
    EXPECT_EQ(v.firstColumn, -2);
    EXPECT_EQ(v.endRow, 15);
}

TEST_F(TileSets, TileSetsComeFromArchiveBlocksAndFilesAndRememberTheirSource) {
    const std::string archive = uniqueTempPath("tiles") + ".kdc";
    TileMgr& tiles = Main::instance().tileMgr();
    const int strip = stripTile("strip", 4);
    const int lone = singleImage("lone", 8, 8);
    ASSERT_EQ(tiles.get(strip)->save(archive.c_str(), "Strip"), 0);
    ASSERT_EQ(images().get(lone)->save(archive.c_str(), "Lone"), 0);
    // With the originals closed, the sets below have to load their resources from the archive.
    tiles.close(strip);
    images().close(lone);

    EXPECT_EQ(scene->createTileSet(archive.c_str(), "Strip", -1), 1);
    EXPECT_EQ(scene->createTileSet(archive.c_str(), "Lone", -1), 5);
    EXPECT_EQ(scene->getTileSetType(5), STST_COLLECTION);
    EXPECT_EQ(scene->createTileSet(archive.c_str(), "Missing", -1), -1);
    eSceneStorageMode mode = SSM_MEMORY;
    Kestrova::string directory, name;
    // Any id inside a set finds it; 2 belongs to the strip, which starts at 1.
    ASSERT_TRUE(scene->getTileSetSource(2, mode, directory, name));
    EXPECT_EQ(mode, SSM_ARCHIVE);
    EXPECT_EQ(name, "Strip");

    // With no tile size given, the whole picture becomes one tile and takes the single id 6.
    EXPECT_EQ(scene->createTileSetFromFile(sceneData("tile_sheet.png").c_str(), -1, -1, -1), 6);
    EXPECT_EQ(scene->getTileSetType(6), STST_COLLECTION);
    // Cut into 8x8 tiles the sheet gives four ids, 10 to 13, which is why a set starting at 12 is
    // refused below.
    EXPECT_EQ(scene->createTileSetFromFile(sceneData("tile_sheet.png").c_str(), 10, 8, 8), 10);
    EXPECT_EQ(scene->getTileSetType(13), STST_TILESET);
    ASSERT_TRUE(scene->getTileSetSource(13, mode, directory, name));
    EXPECT_EQ(mode, SSM_FILE);
    EXPECT_EQ(name, "tile_sheet.png");
    // The directory is kept without its closing separator, so the last character of the expected
    // path is cut off.
    EXPECT_EQ(std::string(directory.c_str()), sceneData("").substr(0, sceneData("").size() - 1));
    EXPECT_EQ(scene->createTileSetFromFile(sceneData("make_expected.py").c_str(), -1, 8, 8), -1);
    EXPECT_EQ(scene->createTileSetFromFile(sceneData("tile_sheet.png").c_str(), 12, 8, 8), -1);
    ASSERT_TRUE(scene->setTileSetSource(13, SSM_MEMORY, "", "kept"));
    ASSERT_TRUE(scene->getTileSetSource(13, mode, directory, name));
    EXPECT_EQ(name, "kept");
    EXPECT_FALSE(scene->setTileSetSource(99, SSM_MEMORY, "", ""));
    const std::string log = logText();
    for (const char* line : {"Resource type: Tile\n", "Resource type: Image (Collection)\n",
                             "[Scene] Error: resource 'Missing' not found or unsupported in KDC '",
                             "[Scene] Error: file type not supported '"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // Every Tile or image the failed calls made or loaded was closed again.
    scene->clear();
    EXPECT_EQ(tiles.getCount(), 0);
    EXPECT_EQ(images().getCount(), 0);
}
