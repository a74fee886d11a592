// Pictures whose size is not a whole number of tiles, grown so that the edge tiles are whole.
#include <SDL3/SDL_surface.h>

#include <climits>
#include <cstdint>

#include "scenes/scene_image_import.h"

SDL_Surface* padSurfaceToTiles(SDL_Surface* source, int tileWidth, int tileHeight, bool transparent, uint32_t rgb) {
    if (!source || tileWidth < 1 || tileHeight < 1) return nullptr;
    const int64_t width = (int64_t(source->w) + tileWidth - 1) / tileWidth * tileWidth;
    const int64_t height = (int64_t(source->h) + tileHeight - 1) / tileHeight * tileHeight;
    if (width > INT_MAX || height > INT_MAX) {
        SDL_DestroySurface(source);
        return nullptr;
    }
    if (width == source->w && height == source->h) return source;
    SDL_Surface* padded = SDL_CreateSurface(int(width), int(height), SDL_PIXELFORMAT_ARGB8888);
    bool ok = padded != nullptr;
    if (ok) ok = SDL_FillSurfaceRect(padded, nullptr, transparent ? 0u : 0xFF000000u | (rgb & 0xFFFFFFu));
    // Copied as they are: no blending, and a keyed colour is a pixel like any other.
    if (ok) ok = SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE) && SDL_SetSurfaceColorKey(source, false, 0);
    if (ok) ok = SDL_BlitSurface(source, nullptr, padded, nullptr);
    SDL_DestroySurface(source);
    if (ok) return padded;
    SDL_DestroySurface(padded);
    return nullptr;
}
