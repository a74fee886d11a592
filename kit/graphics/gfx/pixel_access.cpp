// Single pixels read from screens, images and surfaces, and raw values written into surfaces.
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>

#include "graphics/gfx/coordinates.h"
#include "graphics/gfx/raw_pixel.h"
#include "graphics/gfx/target_ids.h"
#include "graphics/gfx/target_lookup.h"

#include <cmath>

namespace Kestrova {

namespace {

// The address of the pixel at the rounded position, or null when the surface cannot be read
// there.
uint8_t* pixelAt(SDL_Surface* surface, float x, float y, const SDL_PixelFormatDetails*& format) {
    if (!surface || !surface->pixels || !areValidCoordinates({x, y})) return nullptr;
    const float column = std::round(x), row = std::round(y);
    if (column < 0 || column >= float(surface->w) || row < 0 || row >= float(surface->h)) return nullptr;
    format = SDL_GetPixelFormatDetails(surface->format);
    if (!format) return nullptr;
    return rawPixelAddress(surface->pixels, surface->pitch, format, int(column), int(row));
}

// 0xRRGGBBAA of a surface's pixel; a pixel of the colour key is transparent.
uint32_t colourAt(SDL_Surface* surface, float x, float y) {
    const SDL_PixelFormatDetails* format;
    const uint8_t* at = pixelAt(surface, x, y, format);
    uint32_t raw;
    if (!at || !readRawPixel(at, format, raw)) return 0;
    uint8_t r, g, b, a;
    SDL_GetRGBA(raw, format, SDL_GetSurfacePalette(surface), &r, &g, &b, &a);
    uint32_t key;
    if (SDL_SurfaceHasColorKey(surface) && SDL_GetSurfaceColorKey(surface, &key) && raw == key) a = 0;
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

}  // namespace

uint32_t GFX::getSurfacePixel(float x, float y, SDL_Surface* surface) const {
    const SDL_PixelFormatDetails* format;
    const uint8_t* at = pixelAt(surface, x, y, format);
    uint32_t raw;
    return at && readRawPixel(at, format, raw) ? raw : 0;
}

bool GFX::setSurfacePixel(float x, float y, uint32_t value, SDL_Surface* surface) {
    const SDL_PixelFormatDetails* format;
    uint8_t* at = pixelAt(surface, x, y, format);
    return at && writeRawPixel(at, format, value);
}

// A screen is read from a snapshot of its whole render target, made and destroyed per call.
uint32_t GFX::getPixel(float x, float y, int target) const {
    if (!areValidCoordinates({x, y})) return 0;
    if (isScreenTargetId(target)) {
        SDL_Surface* snapshot = snapshotOfScreen(target);
        const uint32_t colour = colourAt(snapshot, x, y);
        SDL_DestroySurface(snapshot);
        return colour;
    }
    if (isImageTargetId(target)) {
        Image* image = imageById(target);
        return image ? colourAt(image->getSurface(), x, y) : 0;
    }
    return 0;
}

}  // namespace Kestrova
