/*
 * Draws with an SDL software renderer into an ARGB8888 surface in memory and turns single pixels
 * into colours that tests can compare and print. The constructor makes the surface first and the
 * renderer on top of it; ready() tells whether both exist and should hold before drawing. pixel()
 * copies the whole picture through readBack() on every call, so a check of many pixels is cheaper
 * with one readBack() and repeated pixelOf() calls.
 */
#pragma once
// A software renderer drawing into a surface of its own, read back pixel by pixel: lighting
// and glows can be checked without a window.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

class SoftwareTarget {
public:
    SoftwareTarget(int width, int height) {
        surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SoftwareTarget() {
        // The renderer draws into the surface, so it has to go first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_DestroySurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    bool ready() const { return renderer != nullptr; }
    int width() const { return surface->w; }
    int height() const { return surface->h; }

    void fill(uint8_t r, uint8_t g, uint8_t b) {
        SDL_SetRenderDrawColor(renderer, r, g, b, 255);
        SDL_RenderClear(renderer);
    }

    // What the renderer has drawn into its window surface, as a copy the caller destroys.
    SDL_Surface* readBack() const {
        // A texture may still be the render target here; it is set aside for the read and bound
        // again afterwards.
        SDL_Texture* current = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_Surface* pixels = SDL_RenderReadPixels(renderer, nullptr);
        SDL_SetRenderTarget(renderer, current);
        SDL_Surface* converted = pixels ? SDL_ConvertSurface(pixels, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        SDL_DestroySurface(pixels);
        return converted;
    }

    static Rgba pixelOf(SDL_Surface* from, int x, int y) {
        Rgba c;
        SDL_ReadSurfacePixel(from, x, y, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    Rgba pixel(int x, int y) const {
        SDL_Surface* copy = readBack();
        // A failed read gives four zeros, which a test cannot tell from a transparent black pixel.
        Rgba c = copy ? pixelOf(copy, x, y) : Rgba{};
        SDL_DestroySurface(copy);
        return c;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};
