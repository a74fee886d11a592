/*
 * Computes the disc's alpha from each pixel's distance to the centre and writes it into a white
 * surface, leaving colour and strength to be applied when drawing.
 */
#include "graphics/glow/glow_falloff.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

uint8_t glowFalloffAlpha(int hardness, int row, int column) {
    // Every step stays in single precision so the bytes are the same on every build.
    const float centre = (GLOW_FALLOFF_SIZE - 1) / 2.0f;
    // The cap of 0.98 leaves a thin fading rim even at hardness 100 and keeps 1 - core above zero
    // for the division below.
    const float core = std::clamp(hardness / 100.0f, 0.0f, 0.98f);
    const float dy = (row - centre) / centre;
    const float dx = (column - centre) / centre;
    const float distance = std::sqrt(dx * dx + dy * dy);
    float alpha;
    if (distance >= 1.0f) {
        alpha = 0.0f;
    } else if (distance <= core) {
        alpha = 1.0f;
    } else {
        const float t = std::clamp((distance - core) / (1.0f - core), 0.0f, 1.0f);
        const float f = 1.0f - t;
        // A smooth curve, flat at both ends, avoids a visible edge at core and rim. At hardness 0
        // and distance 0.5, f is 0.5, alpha is 0.5 and the stored byte is 128.
        alpha = f * f * (3.0f - 2.0f * f);
    }
    return uint8_t(std::clamp(alpha * 255.0f + 0.5f, 0.0f, 255.0f));
}

SDL_Surface* buildGlowSurface(int hardness) {
    SDL_Surface* surface = SDL_CreateSurface(GLOW_FALLOFF_SIZE, GLOW_FALLOFF_SIZE, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(surface->format);
    if (!details) {
        SDL_DestroySurface(surface);
        return nullptr;
    }
    const SDL_Palette* palette = SDL_GetSurfacePalette(surface);
    for (int row = 0; row < GLOW_FALLOFF_SIZE; ++row) {
        // Rows are stepped by pitch in bytes, since a surface row may be padded beyond its pixels.
        auto* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch);
        for (int column = 0; column < GLOW_FALLOFF_SIZE; ++column)
            pixels[column] = SDL_MapRGBA(details, palette, 255, 255, 255, glowFalloffAlpha(hardness, row, column));
    }
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_ADD);
    return surface;
}

}  // namespace Kestrova
