// Cutting sprite sheets into animations from their visible cells.
#include <gtest/gtest.h>

#include "resource_test_support.h"

#include "graphics/sprite/sheet_layout.h"

using namespace Kestrova;
using namespace resource_test;

namespace {

constexpr Uint32 kInk = 0xFF336699;

struct Row {
    int count, first, last;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rowsOf(SDL_Surface* sheet, int frameWidth, int frameHeight) {
    SheetGrid grid;
    EXPECT_TRUE(sheetGrid(sheet->w, sheet->h, frameWidth, frameHeight, grid));
    vector<AnimationRecord> table;
    measureSheet(sheet, grid, table);
    std::vector<Row> rows;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].state(), i);
        rows.push_back({table[i].frameCount(), table[i].first(), table[i].last()});
    }
    return rows;
}

void ink(SDL_Surface* sheet, int column, int row, int size, Uint32 colour = kInk) {
    fill(sheet, column * size + size / 2, row * size + size - 1, 1, 1, colour);
}

}  // namespace

TEST(SheetLayout, RowsBecomeAnimationsOfTheirVisibleCells) {
    SurfacePtr sheet = makeArgb(4 * 8, 4 * 8);
    for (int column = 0; column < 4; ++column) ink(sheet.get(), column, 0, 8);
    ink(sheet.get(), 1, 1, 8);  // only the second and third cells are visible
    ink(sheet.get(), 2, 1, 8);
    ink(sheet.get(), 0, 2, 8);  // visible, empty, visible: the row ends at the gap
    ink(sheet.get(), 2, 2, 8);
    EXPECT_EQ(rowsOf(sheet.get(), 8, 8),
              (std::vector<Row>{{4, 0, 3}, {3, 1, 2}, {1, 0, 0}, {4, 0, 3} /* nothing visible: every cell */}));
}

TEST(SheetLayout, GridLimits) {
    SheetGrid grid;
    EXPECT_FALSE(sheetGrid(31, 64, 32, 32, grid)) << "a frame wider than the sheet";
    EXPECT_FALSE(sheetGrid(64, 31, 32, 32, grid));
    ASSERT_TRUE(sheetGrid(130 * 4, 4, 4, 4, grid));
    EXPECT_EQ(grid.across, 123);
    ASSERT_TRUE(sheetGrid(5, 3, 0, -2, grid));
    EXPECT_EQ(grid.frameWidth, 1);
    EXPECT_EQ(grid.frameHeight, 1);
    EXPECT_EQ(grid.across, 5);
    EXPECT_EQ(grid.down, 3);
}

TEST(SheetLayout, ColourKeyedPixelsCountAsEmpty) {
    // Opaque RGB sheet: a cell of the key colour is empty, others are visible.
    SurfacePtr rgb(SDL_CreateSurface(3 * 4, 4, SDL_PIXELFORMAT_XRGB8888));
    fill(rgb.get(), 0, 0, 12, 4, 0xFF00FF00);
    fill(rgb.get(), 4, 0, 4, 4, 0xFFFF0000);
    ASSERT_TRUE(SDL_SetSurfaceColorKey(rgb.get(), true, SDL_MapSurfaceRGB(rgb.get(), 0, 255, 0)));
    EXPECT_EQ(rowsOf(rgb.get(), 4, 4), (std::vector<Row>{{2, 1, 1}}));

    // Indexed sheet: the key is the palette index, even when another index has its colour.
    SurfacePtr indexed(SDL_CreateSurface(3 * 4, 4, SDL_PIXELFORMAT_INDEX8));
    SDL_Palette* palette = SDL_CreateSurfacePalette(indexed.get());
    SDL_Color colours[2] = {{9, 9, 9, 255}, {9, 9, 9, 255}};
    SDL_SetPaletteColors(palette, colours, 0, 2);
    SDL_memset(indexed->pixels, 0, size_t(indexed->pitch) * 4);
    static_cast<Uint8*>(indexed->pixels)[8] = 1;  // third cell
    ASSERT_TRUE(SDL_SetSurfaceColorKey(indexed.get(), true, 0));
    EXPECT_EQ(rowsOf(indexed.get(), 4, 4), (std::vector<Row>{{3, 2, 2}}));
}
