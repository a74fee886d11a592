#pragma once
// Software drawing into one image's surface: clipped to the surface's clip rectangle,
// blending by the colour's alpha, and collecting the union of every touched pixel so that
// the image's textures are refreshed once, at flush. Built on the caller's stack for one
// drawing call; it owns nothing and the image must stay open while it is used.
#include <Kestrova/GFX.h>

#include "graphics/gfx/pixel_blend.h"

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

#include <cstdint>

namespace Kestrova {

class Image;

class GFX::SurfaceCanvas : public CMemAllocator {
public:
    // False for an id that is no image id, an unknown image, an image without surface or
    // pixels, or a pixel format without details.
    bool begin(int imageId, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The same on a surface that is given directly; `owner` (may be null) is marked dirty.
    bool begin(Image* owner, SDL_Surface* target, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The colour of the operations that follow; returns it as a pixel value of the surface.
    uint32_t setColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // Coordinates are rounded half away from zero; spans include both ends.
    bool setPixel(float x, float y);
    bool hline(float x1, float x2, float y);
    bool vline(float x, float y1, float y2);
    bool fillRect(const SDL_Rect& rect);
    // Between two corners; the larger edges are exclusive.
    bool rectFilled(float x1, float y1, float x2, float y2);
    bool line(float x1, float y1, float x2, float y2);
    // 3 to 31 vertices.
    bool polygonFilled(const float* xs, const float* ys, int count);
    // Marks the union of the touched pixels dirty on the image.
    bool flush();

    Image* image = nullptr;
    SDL_Surface* surface = nullptr;
    const SDL_PixelFormatDetails* format = nullptr;
    SDL_Palette* palette = nullptr;
    void* pixels = nullptr;
    SDL_Rect clip{};
    SDL_Rect dirty{};
    int pitch = 0;
    uint32_t mappedColor = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool hasDirty = false;

private:
    // (x, y) must lie inside the clip rectangle.
    bool blendPixel(int x, int y);
    bool writePixel(int x, int y, uint32_t value);
    bool addDirty(const SDL_Rect& rect);
    // Both ends already inside the clip rectangle and the line neither horizontal nor vertical.
    bool plotLine(int x0, int y0, int x1, int y1);

    PixelBlend blend;
};

}  // namespace Kestrova
