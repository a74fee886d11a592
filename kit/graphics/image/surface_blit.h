#pragma once
// Software drawing of one image's pixels onto another surface, with the drawing image's
// blend mode and modulations, an optional mirror and linear scaling.
#include <SDL3/SDL.h>

#include <cstdint>

namespace Kestrova {

// How the drawn pixels meet the target, taken from the drawing image.
struct BlitLook {
    SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
    uint8_t alphaMod = 255;
    uint8_t colorMod[3] = {255, 255, 255};
};

// Draws `from` of `source` into `to` of `target`: 0; -1514 the mirrored copy cannot be
// made; -2025 it cannot be filled; -2024 the blit failed. The source's own blend mode
// and modulations are as before on every path.
int blitSurface(SDL_Surface* source, const BlitLook& look, SDL_FlipMode flip, const SDL_Rect& from,
                SDL_Surface* target, const SDL_Rect& to);

}  // namespace Kestrova
