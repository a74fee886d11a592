/*
 * Turns a surface's premultiplied colours into straight alpha in place, one pixel at a time,
 * leaving other formats untouched.
 */
#include "scene/straight_alpha.h"

#include <cstdint>

namespace Kestrova {

void unpremultiplyAlpha(SDL_Surface* argb8888) {
    if (!argb8888 || argb8888->format != SDL_PIXELFORMAT_ARGB8888 || !SDL_LockSurface(argb8888)) return;
    for (int y = 0; y < argb8888->h; ++y) {
        uint8_t* line = static_cast<uint8_t*>(argb8888->pixels) + size_t(y) * size_t(argb8888->pitch);
        auto* row = reinterpret_cast<uint32_t*>(line);
        for (int x = 0; x < argb8888->w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // Zero alpha would divide by zero below, and full alpha would give back the same
            // colour.
            if (a == 0 || a == 255) continue;
            const auto straight = [a](uint32_t c) {
                // Adding a / 2 rounds to nearest: c 64 at a 128 gives 16384 / 128 = 128. A colour
                // above its alpha would pass 255 and spill into the next channel, hence the cap.
                const uint32_t v = (c * 255 + a / 2) / a;
                return v > 255 ? 255u : v;
            };
            row[x] = (a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) |
                     straight(p & 0xFF);
        }
    }
    SDL_UnlockSurface(argb8888);
}

}  // namespace Kestrova
