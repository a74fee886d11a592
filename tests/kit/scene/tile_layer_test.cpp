// Tile layer cells: filling from text, setting rows and columns, copying, and drawing a map
// that repeats.
#include "scene/scene_layer_tile_pimpl.h"
#include "scene_fixture.h"

using namespace Kestrova;

namespace {

class TileLayers : public SceneKitTest {};

struct Cells {
    Cells(int rows, int columns) : block(size_t(rows) * size_t(columns), 0xEEEEEEEEu) {
        for (int r = 0; r < rows; ++r) rowPointers.push_back(block.data() + size_t(r) * size_t(columns));
    }
    std::vector<uint32_t> block;
    std::vector<uint32_t*> rowPointers;
};

}  // namespace

TEST(CellText, FillsRowAfterRowOnlyWithExactlyTheCellsAsked) {
    struct {
        const char* text;
        bool ok;
        std::vector<uint32_t> cells;
    } cases[] = {
        {"1,2,\n3,4", true, {1, 2, 3, 4}},
        {"  010 0x1F, 4294967295 ,,\t0 \n", true, {8, 31, 4294967295u, 0}},
        {"1,2,3", false, {}},
        {"1,2,3,4,5", false, {}},
        {"1,2a,3,4", false, {}},
        {"1,2,3,4294967296", false, {}},
        {"1,0x,3,4", false, {}},
        {"1,08,3,4", false, {}},
        {"1,-2,3,4", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        Cells cells(2, 2);
        EXPECT_EQ(fillCellsFromCsv(cells.rowPointers.data(), 2, 2, c.text), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(cells.block, c.cells) << c.text;
        }
    }
    Cells words(1, 2);
    const unsigned char bytes[] = {1, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0x0F};
    EXPECT_TRUE(fillCellsFromWords(words.rowPointers.data(), 2, 1, bytes));
    EXPECT_EQ(words.block, (std::vector<uint32_t>{0x80000001u, 0x0FFFFFFFu}));
}

TEST_F(TileLayers, CellsAreSetByRowColumnOrWholeLinesAndCopiedOnlyToTheirSize) {
    const int id = scene->createLayer("t", SLT_TILE, 1, 4, 3);
    SceneLayerTile& tiles = *scene->accessLayerTile(id);
    EXPECT_TRUE(tiles.setCellValue(-1, 3, 7));
    EXPECT_TRUE(tiles.setCellValue(1, -1, 9));
    EXPECT_FALSE(tiles.setCellValue(3, 0, 1));
    EXPECT_FALSE(tiles.setCellValue(0, -2, 1));
    uint32_t** cells = tiles.getCells();
    const uint32_t expected[3][4] = {{0, 0, 0, 7}, {9, 9, 9, 9}, {0, 0, 0, 7}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(cells[r][c], expected[r][c]) << r << "," << c;
    EXPECT_FALSE(tiles.allocateCells(2, 2, 0));
    EXPECT_FALSE(tiles.isValid());
    EXPECT_FALSE(tiles.setCellWidth(0));
    tiles.setCellWidth(16);
    tiles.setCellHeight(8);
    EXPECT_TRUE(tiles.isValid());

    const int copyId = scene->createLayer("copy", SLT_TILE, 2, 1, 1);
    SceneLayerTile& copy = *scene->accessLayerTile(copyId);
    EXPECT_FALSE(tiles.clone(&copy));
    EXPECT_EQ(copy.getWidth(), 1);
    EXPECT_TRUE(copy.freeCells());
    EXPECT_FALSE(copy.freeCells());
    EXPECT_TRUE(tiles.clone(&copy));
    EXPECT_EQ(copy.getCells()[1][2], 9u);
    EXPECT_EQ(copy.getCellWidth(), 16);
    EXPECT_EQ(copy.getTotalHeight(), 24.0f);
    EXPECT_EQ(copy.info(-1, LL_INFO), 0);
    EXPECT_EQ(copy.info(1, LL_INFO), 0);
    const std::string log = logText();
    EXPECT_NE(log.find("Map size 4x3 - Cell size 16x8\n"), std::string::npos);
    EXPECT_NE(log.find("Map size 4x3 - Cell size 16x8 - TileSet ready: yes\n"), std::string::npos);
}

TEST_F(TileLayers, ARepeatingMapWrapsItsLastColumnInFrontOfItsFirst) {
    const int layer = sheetTileLayer(1, 3, 1);
    SceneLayerTile& tiles = *scene->accessLayerTile(layer);
    tiles.setCellValue(0, 0, 1);
    tiles.setCellValue(0, 2, 4);
    ASSERT_TRUE(scene->setLayerFeatures(layer, eSceneLayerFeature(SLF_RENDER | SLF_REPEAT_X), true));
    SDL_Rect viewport{0, 0, 64, 8};
    ASSERT_TRUE(scene->setViewport(&viewport));
    ASSERT_TRUE(scene->setCameraPosition(layer, -8, 0, true));
    ASSERT_EQ(scene->update(0), 0);
    SceneLayerContext seen;
    scene->setLayerOnRenderEnd(layer, [&seen](const SceneLayerContext& c) { seen = c; });
    clearScreen();
    ASSERT_EQ(scene->render(0, 0), 0);
    EXPECT_EQ(seen.layerResults.firstColumn, -1);
    EXPECT_EQ(seen.layerResults.columnCount, 8);
    EXPECT_EQ(seen.layerResults.cellWidth, 8);
    // Column 2 (the last tile of the sheet) at x 0, column 0 at x 8, column 1 empty, again.
    const std::vector<uint8_t> row = screenPixels(SDL_Rect{0, 0, 64, 1});
    auto red = [&row](int x) { return row[size_t(x) * 4]; };
    EXPECT_EQ(red(0), 40 + 60 * 3);
    EXPECT_EQ(red(8), 40);
    EXPECT_EQ(red(16), 0);
    EXPECT_EQ(red(24), 40 + 60 * 3);
    EXPECT_EQ(red(32), 40);
}
