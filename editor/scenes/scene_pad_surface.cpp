/*
 * Rounds a surface's size up to whole tiles and copies its pixels into the top-left corner of a
 * filled ARGB8888 surface.
 */
#include "scenes/scene_pad_surface.h"

SDL_Surface* padSurfaceToTiles(SDL_Surface* source, int tileWidth, int tileHeight, bool transparent, uint32_t rgb) {
    if (!source || tileWidth < 1 || tileHeight < 1) return nullptr;
    // The sum is done in 64 bits so that it cannot overflow: 100 pixels with 32-pixel tiles give
    // 131 / 32 * 32 = 128.
    const int64_t width = (int64_t(source->w) + tileWidth - 1) / tileWidth * tileWidth;
    const int64_t height = (int64_t(source->h) + tileHeight - 1) / tileHeight * tileHeight;
    if (width > 2147483647 || height > 2147483647) {
        SDL_DestroySurface(source);
        return nullptr;
    }
    if (width == source->w && height == source->h) return source;
    SDL_Surface* padded = SDL_CreateSurface(int(width), int(height), SDL_PIXELFORMAT_ARGB8888);
    // Blending is turned off so that the source's alpha is copied, not mixed with the fill.
    const bool ok = padded && SDL_FillSurfaceRect(padded, nullptr, transparent ? 0u : 0xFF000000u | (rgb & 0xFFFFFFu)) &&
                    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE) &&
                    SDL_BlitSurface(source, nullptr, padded, nullptr);
    SDL_DestroySurface(source);
    if (ok) return padded;
    SDL_DestroySurface(padded);
    return nullptr;
}
