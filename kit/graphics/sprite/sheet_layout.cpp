#include "graphics/sprite/sheet_layout.h"

namespace Kestrova {

namespace {

// Tells transparent pixels of a surface apart: alpha 0, or the colour key (compared by
// palette index on indexed surfaces, by colour otherwise).
class TransparencyTest {
public:
    explicit TransparencyTest(SDL_Surface* surface) : surface(surface) {
        indexed = SDL_ISPIXELFORMAT_INDEXED(surface->format);
        hasKey = SDL_GetSurfaceColorKey(surface, &key);
        if (hasKey && !indexed)
            SDL_GetRGB(key, SDL_GetPixelFormatDetails(surface->format), SDL_GetSurfacePalette(surface), &keyR, &keyG,
                       &keyB);
    }

    bool isTransparent(int x, int y) const {
        if (indexed && hasKey && paletteIndex(x, y) == key) return true;
        Uint8 r = 0, g = 0, b = 0, a = 0;
        if (!SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a)) return true;
        if (a == 0) return true;
        return hasKey && !indexed && r == keyR && g == keyG && b == keyB;
    }

private:
    Uint32 paletteIndex(int x, int y) const {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        int bits = SDL_BITSPERPIXEL(surface->format);
        if (bits >= 8) return row[x];
        int bitOffset = x * bits;
        Uint8 byte = row[bitOffset / 8];
        int shift = SDL_PIXELORDER(surface->format) == SDL_BITMAPORDER_4321 ? bitOffset % 8 : 8 - bits - bitOffset % 8;
        return (byte >> shift) & ((1u << bits) - 1u);
    }

    SDL_Surface* surface;
    bool indexed = false;
    bool hasKey = false;
    Uint32 key = 0;
    Uint8 keyR = 0, keyG = 0, keyB = 0;
};

bool isCellEmpty(const TransparencyTest& test, int left, int top, const SheetGrid& grid) {
    for (int y = top; y < top + grid.frameHeight; ++y)
        for (int x = left; x < left + grid.frameWidth; ++x)
            if (!test.isTransparent(x, y)) return false;
    return true;
}

// Cells are counted from column 0 up to the end of the first run of visible cells, so the
// count is always the range's last frame plus one; a row with nothing visible keeps all.
void measureRow(const TransparencyTest& test, const SheetGrid& grid, int row, AnimationRecord& record) {
    int count = 0, first = -1, last = -1;
    for (int column = 0; column < grid.across; ++column) {
        bool empty = isCellEmpty(test, column * grid.frameWidth, row * grid.frameHeight, grid);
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
    bool locked = SDL_MUSTLOCK(sheet) && SDL_LockSurface(sheet);
    TransparencyTest test(sheet);
    for (int row = 0; row < grid.down; ++row) {
        table.emplace_back(static_cast<uint16_t>(row));
        measureRow(test, grid, row, table.back());
    }
    if (locked) SDL_UnlockSurface(sheet);
}

}  // namespace Kestrova
