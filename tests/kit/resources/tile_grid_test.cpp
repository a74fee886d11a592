// Tile sets: tiles numbered from 1 row by row, and the fall-backs of cutting and restoring.
#include <gtest/gtest.h>

#include "graphics/tile/tile_grid.h"

using namespace Kestrova;

namespace {

// SDL_Rect is a plain C struct without an == of its own, so the tests compare cut rectangles
// through this inside EXPECT_TRUE.
bool operator==(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

TEST(TileGrid, TilesAreNumberedRowByRowFromOne) {
    TileGrid grid;
    grid.cut(96, 64, 32, 32);
    EXPECT_TRUE(grid.tilesetMode);
    EXPECT_EQ(grid.across, 3);
    EXPECT_EQ(grid.down, 2);
    EXPECT_EQ(grid.tileCount, 6);

    SDL_Rect rect{};
    struct Case {
        int index;
        SDL_Rect expected;
    } cases[] = {{1, {0, 0, 32, 32}}, {3, {64, 0, 32, 32}}, {4, {0, 32, 32, 32}}, {6, {64, 32, 32, 32}}};
    // The column is (index - 1) % 3 and the row (index - 1) / 3: tile 4 gives column 0, row 1 and
    // so starts at 0,32.
    for (const Case& c : cases) {
        ASSERT_EQ(grid.source(c.index, 96, 64, rect), 0) << c.index;
        EXPECT_TRUE(rect == c.expected) << c.index;
    }
    for (int outside : {0, 7, -1}) EXPECT_EQ(grid.source(outside, 96, 64, rect), EC_BAD_ARGUMENT) << outside;
}

TEST(TileGrid, CuttingFallsBackToTheWholeImage) {
    TileGrid grid;
    // One size that does not fit is enough: 10 fits the height, but 100 is wider than 96, and both
    // sizes fall back to the image's.
    grid.cut(96, 64, 100, 10);
    EXPECT_FALSE(grid.tilesetMode);
    EXPECT_EQ(grid.tileWidth, 96);
    EXPECT_EQ(grid.tileHeight, 64);
    EXPECT_EQ(grid.tileCount, 1);
    SDL_Rect rect{};
    ASSERT_EQ(grid.source(42, 96, 64, rect), 0) << "the index is ignored";
    EXPECT_TRUE(rect == (SDL_Rect{0, 0, 96, 64}));

    grid.cut(96, 64, 0, 0);  // sizes below 1 make 1-pixel tiles
    EXPECT_TRUE(grid.tilesetMode);
    EXPECT_EQ(grid.tileCount, 96 * 64);
}

TEST(TileGrid, RestoringKeepsAStoredSizeWithoutFallBack) {
    TileGrid grid;
    // The same sizes that cut() turns into one whole-image tile are kept here, and no 100-pixel
    // tile fits across 96, so the count is 0 and even index 1 is refused.
    grid.restore(96, 64, true, 100, 10);
    EXPECT_TRUE(grid.tilesetMode);
    EXPECT_EQ(grid.tileCount, 0);
    SDL_Rect rect{};
    EXPECT_EQ(grid.source(1, 96, 64, rect), EC_BAD_ARGUMENT) << "no tile to draw";

    grid.restore(96, 64, true, -4, 0);
    EXPECT_EQ(grid.tileWidth, 1);
    EXPECT_EQ(grid.tileHeight, 1);
    EXPECT_EQ(grid.tileCount, 96 * 64);
}
