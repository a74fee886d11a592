/*
 * Creates a texture from a surface and afterwards refreshes just the part that changed. Changed
 * rectangles are merged into one waiting area, which an upload sends and then clears. The caller
 * picks the format first and passes it to the creation, while later uploads read it back from the
 * texture itself. The look last set is remembered beside the texture so that repeated draws skip
 * SDL.
 */
#include "graphics/image/screen_texture.h"

#include "graphics/gfx/software_renderer.h"

#include <cstring>

namespace Kestrova {
namespace {

// The surface's pixels in `format`: itself when it already matches, otherwise a converted
// copy, which also turns a colour key into transparency.
SDL_Surface* pixelsIn(SDL_Surface* surface, SDL_PixelFormat format) {
    // The result may be the argument itself, so callers compare the two pointers and destroy only
    // a separate copy.
    if (surface->format == format && !SDL_SurfaceHasColorKey(surface)) return surface;
    return SDL_ConvertSurface(surface, format);
}

// A format with an alpha channel, or a palette with an entry that is not opaque.
bool carriesAlpha(SDL_Surface* surface) {
    if (SDL_ISPIXELFORMAT_ALPHA(surface->format)) return true;
    const SDL_Palette* palette = SDL_GetSurfacePalette(surface);
    // Without a palette the loop ends at once and the surface counts as opaque.
    for (int i = 0; palette && i < palette->ncolors; ++i)
        if (palette->colors[i].a != SDL_ALPHA_OPAQUE) return true;
    return false;
}

}  // namespace

void ScreenTexture::markDirty(const SDL_Rect& rect) {
    // The union is a bounding box: 10x10 marks at (0,0) and (90,90) wait as one 100x100 area.
    if (dirty) SDL_GetRectUnion(&dirtyRect, &rect, &dirtyRect);
    else dirtyRect = rect;
    dirty = true;
}

bool ScreenTexture::upload(SDL_Surface* surface) {
    if (!surface->pixels) return false;
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect area;
    // When nothing of the waiting area lies inside the surface, no upload is made and the entry
    // still becomes clean.
    if (SDL_GetRectIntersection(&dirtyRect, &whole, &area)) {
        const auto format = SDL_PixelFormat(
            SDL_GetNumberProperty(SDL_GetTextureProperties(texture), SDL_PROP_TEXTURE_FORMAT_NUMBER, 0));
        SDL_Surface* pixels = pixelsIn(surface, format);
        if (!pixels) return false;
        // Offsets use the pitch and pixel size of the surface being sent, since a converted copy
        // can differ from the original in both.
        const auto* corner = static_cast<const Uint8*>(pixels->pixels) + area.y * pixels->pitch +
                             area.x * SDL_BYTESPERPIXEL(pixels->format);
        const bool updated = SDL_UpdateTexture(texture, &area, corner, pixels->pitch);
        if (pixels != surface) SDL_DestroySurface(pixels);
        if (!updated) return false;
    }
    dirty = false;
    dirtyRect = SDL_Rect{};
    return true;
}

void ScreenTexture::applyLook(uint8_t alpha, uint8_t blend, const uint8_t colour[3]) {
    if (lookKnown && alphaMod == alpha && blendMode == blend && std::memcmp(colorMod, colour, 3) == 0) return;
    // The chain stops at the first refusal. The values are stored regardless, but with lookKnown
    // false they are not compared against.
    lookKnown = SDL_SetTextureAlphaMod(texture, alpha) && SDL_SetTextureBlendMode(texture, SDL_BlendMode(blend)) &&
                SDL_SetTextureColorMod(texture, colour[0], colour[1], colour[2]);
    alphaMod = alpha;
    blendMode = blend;
    std::memcpy(colorMod, colour, 3);
}

SDL_PixelFormat screenTextureFormat(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface,
                                    bool hasColorKey) {
    // A window's format may have no alpha channel, so images needing transparency are settled
    // before the window is asked.
    if (!isSoftwareRenderer(renderer) || hasColorKey || carriesAlpha(surface)) return SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* windowSurface = window ? SDL_GetWindowSurface(window) : nullptr;
    return windowSurface ? windowSurface->format : SDL_PIXELFORMAT_ARGB8888;
}

SDL_Texture* createScreenTexture(SDL_Renderer* renderer, SDL_Surface* surface, SDL_PixelFormat format) {
    SDL_Surface* pixels = pixelsIn(surface, format);
    if (!pixels) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, surface->w, surface->h);
    const bool ready = texture && SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) &&
                       SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch);
    if (pixels != surface) SDL_DestroySurface(pixels);
    if (!ready) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

}  // namespace Kestrova
