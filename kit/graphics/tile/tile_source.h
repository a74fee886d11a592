#pragma once
// The picture one tile of a Tile draws, for modules that draw many cells of the same tile: look
// it up once, then draw the image's rectangle as often as needed.
#include <SDL3/SDL_rect.h>

namespace Kestrova {

class Image;
class Tile;

// The image of `tile` and the rectangle of it that tile `index` (from 1) draws: 0, or the code
// Tile::render returns for the same index. The image stays the Tile's.
int tileSource(const Tile& tile, int index, Image*& image, SDL_FRect& source);

}  // namespace Kestrova
