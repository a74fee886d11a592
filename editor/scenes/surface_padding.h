#pragma once
// Growing a picture to whole tiles before it is cut into a tile layer.
#include <cstdint>

struct SDL_Surface;

// The source grown to a multiple of the tile size in ARGB8888, the new pixels transparent or
// opaque `rgb` (0xRRGGBB); the source itself when it already fits. Null for no source or a tile
// side below 1 (the source stays the caller's); otherwise the source is consumed, also when
// the result is null.
SDL_Surface* padSurfaceToTiles(SDL_Surface* source, int tileWidth, int tileHeight, bool transparent, uint32_t rgb);
