#pragma once
// Small surfaces in the three kinds drawing supports, and pictures of what was drawn on them:
// one text row per pixel row, '#' where a pixel differs from the background.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Picture = std::vector<std::string>;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_DestroySurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Index 0 is transparent black; index i > 0 has red i, so every colour maps to a value of its own red.
inline SurfacePtr makeSurface(int width, int height, SDL_PixelFormat format) {
    SurfacePtr surface(SDL_CreateSurface(width, height, format));
    if (surface && SDL_ISPIXELFORMAT_INDEXED(format)) {
        SDL_Palette* palette = SDL_CreateSurfacePalette(surface.get());
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = SDL_Color{uint8_t(i), 0, 0, uint8_t(i == 0 ? 0 : 255)};
        SDL_SetPaletteColors(palette, colours, 0, 256);
    }
    if (surface) SDL_FillSurfaceRect(surface.get(), nullptr, 0);
    return surface;
}

inline uint32_t rawPixel(SDL_Surface* surface, int x, int y) {
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(surface->format);
    const uint8_t* at = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * details->bytes_per_pixel;
    uint32_t value = 0;
    for (int i = 0; i < details->bytes_per_pixel; ++i) value |= uint32_t(at[i]) << (8 * i);
    return value;
}

inline SDL_Color colourAt(SDL_Surface* surface, int x, int y) {
    SDL_Color c;
    SDL_GetRGBA(rawPixel(surface, x, y), SDL_GetPixelFormatDetails(surface->format), SDL_GetSurfacePalette(surface),
                &c.r, &c.g, &c.b, &c.a);
    return c;
}

inline Picture pictureOf(SDL_Surface* surface, uint32_t background = 0) {
    Picture rows;
    for (int y = 0; y < surface->h; ++y) {
        std::string row;
        for (int x = 0; x < surface->w; ++x) row += rawPixel(surface, x, y) == background ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

inline std::string formatName(SDL_PixelFormat format) { return SDL_GetPixelFormatName(format) + 16; }

// The three kinds of image surface drawing writes into.
inline const SDL_PixelFormat kImageFormats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB24,
                                                SDL_PIXELFORMAT_INDEX8};
