#pragma once
// One image's texture on one screen, with the area of the surface changed since it was
// last uploaded.
#include <Kestrova/Memory.h>

#include <SDL3/SDL.h>

namespace Kestrova {

struct ScreenTexture : public CMemAllocator {
    SDL_Texture* texture = nullptr;
    int renderBuilt = 0;    // built while drawing or rebuilding
    int optimizeBuilt = 0;  // built ahead of drawing
    bool dirty = false;
    SDL_Rect dirtyRect{};
    // The modulation and blend mode last set on the texture, so that draws repeating them make no
    // SDL calls; unknown until set and again after the texture is replaced.
    bool lookKnown = false;
    uint8_t alphaMod = 0;
    uint8_t blendMode = 0;
    uint8_t colorMod[3] = {};

    // Adds `rect` to the area waiting for upload.
    void markDirty(const SDL_Rect& rect);
    // Uploads the waiting area from `surface`; false leaves the entry dirty.
    bool upload(SDL_Surface* surface);
    // Sets the modulation and blend mode on the texture unless they are set already; a refused
    // setting leaves the look unknown, so the next draw sets it again.
    void applyLook(uint8_t alpha, uint8_t blend, const uint8_t colour[3]);
};

// The format an image's texture takes: the window surface's own on a software renderer
// for opaque images without a colour key, ARGB8888 otherwise.
SDL_PixelFormat screenTextureFormat(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface,
                                    bool hasColorKey);

// A texture of the whole surface in `format` for `renderer`, or null with SDL's error set.
SDL_Texture* createScreenTexture(SDL_Renderer* renderer, SDL_Surface* surface, SDL_PixelFormat format);

}  // namespace Kestrova
