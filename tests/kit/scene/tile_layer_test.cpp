// Tile layer cells: filling from text, setting rows and columns, copying, drawing a map that
// repeats, and tiles flipped and turned as Tiled shows them.
#include "level_fixture.h"
#include "png_writer.h"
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

// The colour of pixel (x, y) of a tile: no two pixels alike, so any turn or mirror shows.
std::array<uint8_t, 3> tilePixel(int x, int y) { return {uint8_t(30 + 60 * x), uint8_t(30 + 60 * y), 200}; }

// What Tiled shows of a w x h tile with the flip bits of `cell`: x and y swapped first (the
// diagonal bit), then mirrored across and down; the picture is (width x height) of the result.
struct Shown {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Shown tiledShows(int w, int h, uint32_t cell) {
    const bool diagonal = cell & 0x20000000u, across = cell & 0x80000000u, down = cell & 0x40000000u;
    Shown shown;
    shown.width = diagonal ? h : w;
    shown.height = diagonal ? w : h;
    shown.rgb.resize(size_t(w * h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tx = diagonal ? y : x, ty = diagonal ? x : y;
            if (across) tx = shown.width - 1 - tx;
            if (down) ty = shown.height - 1 - ty;
            const auto colour = tilePixel(x, y);
            std::copy(colour.begin(), colour.end(), shown.rgb.begin() + (ty * shown.width + tx) * 3);
        }
    return shown;
}

// The smallest box of `rgba` (width pixels a row) that holds every pixel not black, as RGB.
Shown drawnPicture(const std::vector<uint8_t>& rgba, int width) {
    const int height = int(rgba.size() / 4) / width;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[size_t(y * width + x) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    Shown shown;
    if (right < 0) return shown;
    shown.width = right - left + 1;
    shown.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            for (int i = 0; i < 3; ++i) shown.rgb.push_back(rgba[size_t(y * width + x) * 4 + size_t(i)]);
    return shown;
}

class TurnedTiles : public LevelTest {};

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

// Each of the eight ways Tiled lays a tile (three flip bits) draws as Tiled shows it: on the
// screen, in a layer exported to a picture, and as a tile object. A tile that is not square
// turned on its side covers its height across and its width up, standing on the cell's bottom.
TEST_F(TurnedTiles, EveryFlipOfATileDrawsAsTiledShowsIt) {
    const std::string dir = freshDir("turned_tiles");
    struct Size {
        int w, h;
    } sizes[] = {{4, 4}, {4, 2}};
    for (const Size size : sizes) {
        writeFile(dir + "/tile.png", png_writer::file(size.w, size.h, 8, 2, [&](int y) {
                      std::string row;
                      for (int x = 0; x < size.w; ++x)
                          for (uint8_t c : tilePixel(x, y)) row += char(c);
                      return row;
                  }));
        for (uint32_t bits = 0; bits < 8; ++bits) {
            const uint32_t cell = (bits << 29) | 1u;
            const std::string gid = std::to_string(cell);
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " tile, cell " + gid +
                         (cell & 0x80000000u ? " H" : "") + (cell & 0x40000000u ? " V" : "") +
                         (cell & 0x20000000u ? " D" : ""));
            const std::string text = map(
                "<tileset firstgid=\"1\" name=\"one\" tilewidth=\"" + std::to_string(size.w) + "\" tileheight=\"" +
                    std::to_string(size.h) + "\" tilecount=\"1\" columns=\"1\"><image source=\"tile.png\"/></tileset>"
                    "<layer id=\"1\" name=\"ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">" + gid +
                    ",0</data></layer>" +
                    objectLayer("<object id=\"1\" gid=\"" + gid + "\" x=\"8\" y=\"8\" width=\"" +
                                    std::to_string(size.w) + "\" height=\"" + std::to_string(size.h) + "\"/>",
                                2),
                "", 2, 1);
            const int id = loadText(text, dir + "/turned.tmx");
            ASSERT_GT(id, 0) << scenes().getLoadError();
            Scene& level = *scenes().get(id);
            level.accessLayerTile(1)->setCellWidth(8);
            level.accessLayerTile(1)->setCellHeight(8);
            SDL_Rect viewport{0, 0, 64, 48};
            level.setViewport(&viewport);
            level.update(0);
            clearScreen();
            ASSERT_EQ(level.render(1, 0), 0);
            const Shown want = tiledShows(size.w, size.h, cell);
            // Drawn at the cell's left and bottom edges.
            const std::vector<uint8_t> screen = screenPixels(SDL_Rect{0, 0, 8, 8});
            const Shown drawn = drawnPicture(screen, 8);
            EXPECT_EQ(drawn.width, want.width);
            EXPECT_EQ(drawn.height, want.height);
            EXPECT_EQ(drawn.rgb, want.rgb) << "on the screen";
            EXPECT_NE(screen[size_t(7 * 8) * 4 + 2], 0) << "not standing on the cell's bottom";

            const int picture = images().create("exported");
            ASSERT_EQ(level.exportLayerToImage(1, picture), 0);
            EXPECT_EQ(drawnPicture(rgbaOf(images().get(picture)->getSurface()), 16).rgb, want.rgb) << "exported";
            images().close(picture);

            // A tile object fills its box, which for a tile on its side only a square tile keeps.
            if (size.w == size.h) {
                clearScreen();
                ASSERT_EQ(level.render(2, 0), 0);
                EXPECT_EQ(drawnPicture(screenPixels(SDL_Rect{0, 0, 16, 8}), 16).rgb, want.rgb) << "as a tile object";
            }
            scenes().close(id);
        }
    }
}
