#pragma once
// Small surfaces of 4-byte pixels written and read back row by row, past each row's padding.
#include <SDL3/SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

using Pixels = std::vector<uint32_t>;

// A surface of 4-byte pixels in `format`, filled row by row.
inline SDL_Surface* surfaceOf(int w, int h, const Pixels& pixels, SDL_PixelFormat format = SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* s = SDL_CreateSurface(w, h, format);
    for (int y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &pixels[y * w], 4 * w);
    return s;
}

inline Pixels pixelsOf(SDL_Surface* s) {
    Pixels out(size_t(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[size_t(y) * s->w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, 4 * s->w);
    return out;
}
