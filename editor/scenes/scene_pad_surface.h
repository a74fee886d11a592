#pragma once
// Growing a frame or picture to a whole number of tiles.
#include <SDL3/SDL_surface.h>

#include <cstdint>

// The source grown right and down to whole tiles in ARGB8888, the new pixels transparent or of
// the opaque colour rgb (0xRRGGBB), the source's pixels copied as they are. Null for no source
// or a tile size below 1 (the source stays the caller's). Otherwise the source is consumed: the
// result is the source itself when it is a whole number of tiles already, else a new surface,
// or null when that could not be made.
SDL_Surface* padSurfaceToTiles(SDL_Surface* source, int tileWidth, int tileHeight, bool transparent, uint32_t rgb);
