#pragma once
// ARGB8888 frames drawn in code for the converter's tests.
#include <SDL3/SDL_surface.h>

#include <cstdint>
#include <functional>
#include <random>

#include <Kestrova/Memory.h>

inline SDL_Surface* drawFrame(int width, int height, const std::function<uint32_t(int x, int y)>& pixel) {
    SDL_Surface* frame = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + y * frame->pitch);
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    return frame;
}

inline uint32_t pixelAt(const SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch)[x];
}

// A busy sequence of 320x240 frames at 16x16 tiles: 300 cells of noise that mostly stay put,
// some cells that change between frames, near copies a pixel or two apart, half-transparent
// and fully transparent tiles. The same seed gives the same frames.
inline Kestrova::vector<SDL_Surface*> busyFrames(int frameCount, unsigned seed) {
    std::mt19937 random(seed);
    const int columns = 20, rows = 15;
    Kestrova::vector<uint32_t> tileSeeds(size_t(columns * rows));
    for (uint32_t& value : tileSeeds) value = random();
    Kestrova::vector<SDL_Surface*> frames;
    for (int f = 0; f < frameCount; ++f) {
        const uint32_t frameSalt = random();
        frames.push_back(drawFrame(columns * 16, rows * 16, [&](int x, int y) {
            const int cell = (y / 16) * columns + x / 16;
            if (cell % 37 == 5) return 0u;  // always transparent
            if (cell % 41 == 7 && f % 2 == 1) return 0u;  // transparent every other frame
            uint32_t state = tileSeeds[size_t(cell)];
            if (cell % 5 == 0) state ^= uint32_t(f / 3) * 2654435761u;  // changes every third frame
            if (cell % 11 == 3) state ^= frameSalt;  // changes every frame
            uint32_t h = state ^ uint32_t((x % 16) * 73856093) ^ uint32_t((y % 16) * 19349663);
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            uint32_t colour = 0xFF000000u | (h & 0x00FFFFFFu);
            if (cell % 7 == 2) colour = (colour & 0x00FFFFFFu) | 0x80000000u;  // half transparent
            // Near copies: one stray pixel in some frames.
            if (cell % 13 == 4 && (x % 16) == (f % 16) && (y % 16) == 0) colour ^= 0x00010101u;
            return colour;
        }));
    }
    return frames;
}
