// Single pixels read from screens, images and surfaces, and raw values written into surfaces.
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>

#include "graphics/gfx/coordinates.h"
#include "graphics/gfx/pixel_size.h"
#include "graphics/gfx/target_ids.h"
#include "graphics/gfx/target_lookup.h"
#include "graphics/image/raw_pixels.h"

#include <cmath>

namespace Kestrova {

namespace {

// A pixel of a surface, at a position rounded half away from zero.
struct PixelSpot {
    const SDL_PixelFormatDetails* format = nullptr;
    int x = 0, y = 0;

    // False when the surface cannot be read or written there.
    bool find(SDL_Surface* surface, float atX, float atY) {
        if (!surface || !surface->pixels || !areValidCoordinates({atX, atY})) return false;
        const float column = std::round(atX), row = std::round(atY);
        if (column < 0 || column >= float(surface->w) || row < 0 || row >= float(surface->h)) return false;
        format = SDL_GetPixelFormatDetails(surface->format);
        if (!format || !wholePixelBytes(format)) return false;
        x = int(column);
        y = int(row);
        return true;
    }
};

// 0xRRGGBBAA of a surface's pixel; a pixel of the colour key is transparent.
uint32_t colourAt(SDL_Surface* surface, float x, float y) {
    PixelSpot spot;
    if (!spot.find(surface, x, y)) return 0;
    const uint32_t raw = RawPixels(surface, spot.format).read(spot.x, spot.y);
    uint8_t r, g, b, a;
    SDL_GetRGBA(raw, spot.format, SDL_GetSurfacePalette(surface), &r, &g, &b, &a);
    uint32_t key;
    if (SDL_SurfaceHasColorKey(surface) && SDL_GetSurfaceColorKey(surface, &key) && raw == key) a = 0;
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

}  // namespace

uint32_t GFX::getSurfacePixel(float x, float y, SDL_Surface* surface) const {
    PixelSpot spot;
    return spot.find(surface, x, y) ? RawPixels(surface, spot.format).read(spot.x, spot.y) : 0;
}

bool GFX::setSurfacePixel(float x, float y, uint32_t value, SDL_Surface* surface) {
    PixelSpot spot;
    if (!spot.find(surface, x, y)) return false;
    RawPixels(surface, spot.format).write(spot.x, spot.y, value);
    return true;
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
