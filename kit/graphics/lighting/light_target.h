#pragma once
// The render-target textures a lighting pass draws into: the lightmap and the scratch
// texture of the fans.
#include <SDL3/SDL_render.h>

namespace Kestrova {

// A target texture in the lighting format with the scale mode set; null when either fails.
inline SDL_Texture* makeLightTarget(SDL_Renderer* renderer, int width, int height, SDL_ScaleMode scaleMode) {
    SDL_Texture* made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (made && !SDL_SetTextureScaleMode(made, scaleMode)) {
        SDL_DestroyTexture(made);
        made = nullptr;
    }
    return made;
}

}  // namespace Kestrova
