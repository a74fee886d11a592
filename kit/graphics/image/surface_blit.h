#pragma once
// Software drawing of one image's pixels onto another surface, with the drawing image's
// blend mode and modulations, an optional mirror and linear scaling, clipped to the target.
#include <SDL3/SDL.h>

#include <cstdint>

namespace Kestrova {

// How the drawn pixels meet the target, taken from the drawing image.
struct BlitLook {
    SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
    uint8_t alphaMod = 255;
    uint8_t colorMod[3] = {255, 255, 255};
};

// Draws `from` of `source` stretched over `to` of `target`: only what lands inside the
// target's clip rectangle is handed to SDL (see clipBlit), and `changed` receives that part
// of the target, or an empty rectangle when nothing shows. 0, also when nothing shows; -1514
// the mirrored copy cannot be made; -2025 it cannot be filled; -2024 the blit failed. The
// source's own blend mode and modulations are as before on every path.
int blitSurface(SDL_Surface* source, const BlitLook& look, SDL_FlipMode flip, const SDL_FRect& from,
                SDL_Surface* target, const SDL_FRect& to, SDL_Rect& changed);

}  // namespace Kestrova
