#pragma once
// How a cell's flip bits turn its tile. Tiled swaps the tile's x and y first (the diagonal bit),
// then mirrors it across (horizontal) and down (vertical): the eight ways a square can lie.
// SDL mirrors a picture before it turns it, so each of the eight is one mirror and one turn.
#include <SDL3/SDL_surface.h>

#include <cstdint>

namespace Kestrova {

struct CellTurn {
    SDL_FlipMode flip = SDL_FLIP_NONE;
    // Clockwise, about the drawn picture's centre: 0, 90 or 270 (a whole number of quarter turns).
    double angle = 0.0;
    // Whether the drawn picture lies on its side: its width then stands upright, so a tile of
    // w x h pixels covers h x w.
    bool onItsSide() const { return angle != 0.0; }
};

// The turn of a cell value or a tile object's global id (only the top three bits are read).
CellTurn cellTurnOf(uint32_t cell);

}  // namespace Kestrova
