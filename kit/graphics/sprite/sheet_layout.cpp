#include "graphics/sprite/sheet_layout.h"

#include "graphics/resource/argb_copy.h"

namespace Kestrova {

namespace {

// A sheet that cannot be converted shows nothing.
bool isCellEmpty(const ArgbCopy& sheet, int left, int top, const SheetGrid& grid) {
    if (!sheet) return true;
    for (int y = top; y < top + grid.frameHeight; ++y)
        for (int x = left; x < left + grid.frameWidth; ++x)
            if (!sheet.isClear(x, y)) return false;
    return true;
}

// Cells are counted from column 0 up to the end of the first run of visible cells, so the
// count is always the range's last frame plus one; a row with nothing visible keeps all.
void measureRow(const ArgbCopy& sheet, const SheetGrid& grid, int row, AnimationRecord& record) {
    int count = 0, first = -1, last = -1;
    for (int column = 0; column < grid.across; ++column) {
        bool empty = isCellEmpty(sheet, column * grid.frameWidth, row * grid.frameHeight, grid);
        if (empty && first >= 0) break;
        ++count;
        if (empty) continue;
        if (first < 0) first = column;
        last = column;
    }
    if (first < 0) {
        first = 0;
        last = grid.across - 1;
    }
    record.setFrameCount(count);
    record.setFirst(first);
    record.setLast(last);
}

}  // namespace

bool sheetGrid(int sheetWidth, int sheetHeight, int frameWidth, int frameHeight, SheetGrid& grid) {
    grid.frameWidth = frameWidth < 1 ? 1 : frameWidth;
    grid.frameHeight = frameHeight < 1 ? 1 : frameHeight;
    grid.across = sheetWidth / grid.frameWidth;
    if (grid.across > AnimationRecord::MAX_FRAMES) grid.across = AnimationRecord::MAX_FRAMES;
    grid.down = sheetHeight / grid.frameHeight;
    return grid.across > 0 && grid.down > 0;
}

void measureSheet(SDL_Surface* sheet, const SheetGrid& grid, vector<AnimationRecord>& table) {
    table.clear();
    table.reserve(size_t(grid.down));
    // Converted once: SDL turns the colour key into transparency, by palette index on indexed
    // sheets and by colour on the others.
    ArgbCopy pixels(sheet);
    for (int row = 0; row < grid.down; ++row) {
        table.emplace_back(static_cast<uint16_t>(row));
        measureRow(pixels, grid, row, table.back());
    }
}

}  // namespace Kestrova
