#pragma once
// How a tile cuts its image: either the whole image as one tile, or a grid of equal tiles
// numbered from 1, row by row from the top left.
#include <Kestrova/Errors.h>

#include <SDL3/SDL_rect.h>

namespace Kestrova {

struct TileGrid {
    static constexpr int kErrIndexOutOfRange = EC_BAD_ARGUMENT;

    bool tilesetMode = false;
    int tileWidth = 0;
    int tileHeight = 0;
    int tileCount = 0;
    int across = 0;
    int down = 0;

    // The image as one tile.
    void whole(int imageWidth, int imageHeight);
    // A grid of tiles of at least 1 by 1; a tile larger than the image in either direction
    // falls back to the whole image.
    void cut(int imageWidth, int imageHeight, int width, int height);
    // As stored: the counts follow from the sizes with no fall-back, so a tile larger than
    // the image leaves no tile to draw.
    void restore(int imageWidth, int imageHeight, bool mode, int width, int height);

    // The rectangle of the image that tile `index` draws: 0, or -511 for an index outside 1
    // to tileCount in tile set mode. Without tile set mode the index is ignored and the
    // whole image is drawn.
    int source(int index, int imageWidth, int imageHeight, SDL_Rect& rect) const;
};

}  // namespace Kestrova
