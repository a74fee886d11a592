/*
 * Works out the tile counts from an image size and a tile size, and turns a tile number into a
 * pixel rectangle. The stored counts are not refreshed when the image changes, so one of the three
 * setters must run again.
 */
#include "graphics/tile/tile_grid.h"

namespace Kestrova {

void TileGrid::whole(int imageWidth, int imageHeight) {
    tilesetMode = false;
    tileWidth = imageWidth;
    tileHeight = imageHeight;
    tileCount = across = down = 1;
}

void TileGrid::cut(int imageWidth, int imageHeight, int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    int columns = imageWidth / width;
    int rows = imageHeight / height;
    // A 64x64 image with tiles 100 wide gives 0 columns and so becomes one whole tile.
    if (columns < 1 || rows < 1) {
        whole(imageWidth, imageHeight);
        return;
    }
    tilesetMode = true;
    tileWidth = width;
    tileHeight = height;
    across = columns;
    down = rows;
    tileCount = columns * rows;
}

void TileGrid::restore(int imageWidth, int imageHeight, bool mode, int width, int height) {
    tilesetMode = mode;
    tileWidth = width < 1 ? 1 : width;
    tileHeight = height < 1 ? 1 : height;
    across = imageWidth / tileWidth;
    down = imageHeight / tileHeight;
    tileCount = across * down;
}

int TileGrid::source(int index, int imageWidth, int imageHeight, SDL_Rect& rect) const {
    if (!tilesetMode) {
        rect = {0, 0, imageWidth, imageHeight};
        return 0;
    }
    // This also guards the division below: when across is 0 so is tileCount, and each index is
    // refused here.
    if (index < 1 || index > tileCount) return kErrIndexOutOfRange;
    int k = index - 1;
    // With 8 tiles across of 32x32, index 10 gives k = 9, so column 1, row 1 and the corner
    // (32,32).
    rect = {k % across * tileWidth, k / across * tileHeight, tileWidth, tileHeight};
    return 0;
}

}  // namespace Kestrova
