#include "scene/cell_turn.h"

#include "scene/scene_tile_set.h"

namespace Kestrova {

CellTurn cellTurnOf(uint32_t cell) {
    const bool across = (cell & kFlipHorizontal) != 0, down = (cell & kFlipVertical) != 0;
    if (!(cell & kFlipDiagonal)) {
        int flip = SDL_FLIP_NONE;
        if (across) flip |= SDL_FLIP_HORIZONTAL;
        if (down) flip |= SDL_FLIP_VERTICAL;
        return CellTurn{static_cast<SDL_FlipMode>(flip), 0.0};
    }
    // Swapping x and y is a quarter turn clockwise of the picture mirrored down; mirroring that
    // across leaves the quarter turn alone, mirroring it down gives three quarters, both give a
    // quarter turn of the picture mirrored across.
    if (across && down) return CellTurn{SDL_FLIP_HORIZONTAL, 90.0};
    if (across) return CellTurn{SDL_FLIP_NONE, 90.0};
    if (down) return CellTurn{SDL_FLIP_NONE, 270.0};
    return CellTurn{SDL_FLIP_VERTICAL, 90.0};
}

}  // namespace Kestrova
