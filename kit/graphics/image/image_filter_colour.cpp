// Effects that recolour each visible pixel on its own, keeping its alpha.
#include "graphics/image/image_filter_kinds.h"
#include "graphics/image/raw_pixels.h"

#include <algorithm>
#include <cstdlib>

namespace Kestrova::ImageFilter {
namespace {

// Noise, inversion, grey and black-and-white share one loop, which takes the colour change as a
// callable. It decodes each raw pixel to RGBA, lets the callable edit r, g and b by reference, and
// encodes the result back in the same place. No pixel's result depends on another pixel, so the
// surface can be changed without a copy.
template <typename Recolour>
void recolourVisible(SDL_Surface* surface, const SDL_PixelFormatDetails* details, Recolour recolour) {
    SurfaceLock lock(surface);
    const RawPixels pixels(surface, details);
    const SDL_Palette* palette = SDL_GetSurfacePalette(surface);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixels.read(x, y), details, palette, &r, &g, &b, &a);
            if (a == 0) continue;
            recolour(r, g, b);
            pixels.write(x, y, SDL_MapRGBA(details, palette, r, g, b, a));
        }
    }
}

}  // namespace

void noise(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value) {
    const int strength = std::min(value, 100);
    if (strength <= 0) return;
    auto shake = [strength](Uint8& channel) {
        if (channel <= 30 || channel >= 220) return;
        // The offset runs from -strength / 2 to strength - 1 - strength / 2, which is -50 to 49 at
        // strength 100. A channel of 31 could then reach -19, hence the clamp before the cast.
        channel = Uint8(std::clamp(std::rand() % strength + channel - strength / 2, 0, 255));
    };
    recolourVisible(surface, details, [&](Uint8& r, Uint8& g, Uint8& b) {
        shake(r);
        shake(g);
        shake(b);
    });
}

void invert(SDL_Surface* surface, const SDL_PixelFormatDetails* details) {
    recolourVisible(surface, details, [](Uint8& r, Uint8& g, Uint8& b) {
        r = Uint8(255 - r);
        g = Uint8(255 - g);
        b = Uint8(255 - b);
    });
}

void grayscale(SDL_Surface* surface, const SDL_PixelFormatDetails* details) {
    recolourVisible(surface, details, [](Uint8& r, Uint8& g, Uint8& b) {
        // The weights add up to 256, so the shift by 8 is the matching division and white stays
        // 255.
        r = g = b = Uint8((61 * r + 174 * g + 21 * b) >> 8);
    });
}

void blackWhite(SDL_Surface* surface, const SDL_PixelFormatDetails* details) {
    recolourVisible(surface, details, [](Uint8& r, Uint8& g, Uint8& b) {
        r = g = b = (r + g + b) / 3 < 128 ? 0 : 255;
    });
}

}  // namespace Kestrova::ImageFilter
