#pragma once
// Cutting a picture into tiles and merging the tiles that look alike: which distinct tile, if
// any, each cell of the picture shows.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

// A picture's pixels as raw values of 1 to 4 bytes, read little-endian.
struct TilePicture {
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    int bytesPerPixel = 4;
    // The format's alpha bits; 0 for formats without alpha, whose tiles are never transparent.
    uint32_t alphaMask = 0;
    // Whether the top-left pixel of a tile is visible (32-bit pixels only).
    bool (*opaque)(uint32_t raw, const void* format) = nullptr;
    const void* format = nullptr;
    // The raw value of the colour key, when hasColourKey.
    bool hasColourKey = false;
    uint32_t colourKey = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    int columns = 0;
    int rows = 0;
};

// Per cell, row by row: 0 for an empty cell, k >= 1 for the k-th distinct tile. maxDeviation is
// the number of differing pixels at which two tiles stop counting as alike. Returns the number
// of distinct tiles, or -1 when the tables cannot be allocated. The distinct tiles are numbered
// in reading order of their first cell, row by row, left to right, whatever the number of
// threads the matching runs on. The picture is only read, from several threads at once.
int matchPictureTiles(const TilePicture& picture, int maxDeviation, vector<int>& cellIds);

// The number of threads matchPictureTiles runs on; 0 (the default) picks one per processor core
// for pictures large enough to gain from it. Any thread.
void setTileMatchingThreads(int count);

}  // namespace Kestrova
