#include "graphics/glow/glow_render.h"

#include "graphics/gfx/coordinates.h"
#include "graphics/glow/glow_alpha.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

GlowPlan planGlow(float x, float y, float radius, uint8_t a, float intensity, uint8_t& alpha) {
    if (!areValidCoordinates({x, y, radius}) || !std::isfinite(intensity)) return GlowPlan::REFUSED;
    if (radius <= 0.0f || intensity < 0.0f) return GlowPlan::REFUSED;
    if (a == 0 || intensity == 0.0f) return GlowPlan::NOTHING;
    alpha = effectiveGlowAlpha(a, intensity);
    return alpha == 0 ? GlowPlan::NOTHING : GlowPlan::DRAW;
}

bool drawGlowProfile(GlowCache& cache, GlowProfile& profile, SDL_Renderer* renderer, const SDL_FRect& destination,
                     uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    SDL_Texture* texture = cache.getGlowTexture(&profile, renderer);
    if (!texture) return false;
    if (!SDL_SetTextureColorMod(texture, r, g, b) || !SDL_SetTextureAlphaMod(texture, alpha) ||
        !SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD))
        return false;
    return SDL_RenderTexture(renderer, texture, nullptr, &destination);
}

namespace {

// The settings a blit changes on the shared profile surface, put back afterwards.
struct SurfaceTint {
    SDL_BlendMode blend = SDL_BLENDMODE_ADD;
    Uint8 r = 255, g = 255, b = 255, a = 255;

    explicit SurfaceTint(SDL_Surface* surface) {
        if (!SDL_GetSurfaceBlendMode(surface, &blend)) blend = SDL_BLENDMODE_ADD;
        if (!SDL_GetSurfaceColorMod(surface, &r, &g, &b)) r = g = b = 255;
        if (!SDL_GetSurfaceAlphaMod(surface, &a)) a = 255;
    }
    void restore(SDL_Surface* surface) const {
        SDL_SetSurfaceBlendMode(surface, blend);
        SDL_SetSurfaceColorMod(surface, r, g, b);
        SDL_SetSurfaceAlphaMod(surface, a);
    }
};

int roundedPixel(float value) { return int(std::round(value)); }

}  // namespace

bool blitGlowProfile(const GlowProfile& profile, SDL_Surface* surface, const SDL_FRect& destination, uint8_t r,
                     uint8_t g, uint8_t b, uint8_t alpha, SDL_Rect& changed) {
    if (!areValidCoordinates({destination.x, destination.y, destination.w, destination.h})) return false;
    if (!surface || !profile.surface) return false;
    const SurfaceTint saved(profile.surface);
    SDL_SetSurfaceBlendMode(profile.surface, SDL_BLENDMODE_ADD);
    SDL_SetSurfaceColorMod(profile.surface, r, g, b);
    SDL_SetSurfaceAlphaMod(profile.surface, alpha);
    changed = {roundedPixel(destination.x), roundedPixel(destination.y), std::max(1, roundedPixel(destination.w)),
               std::max(1, roundedPixel(destination.h))};
    const SDL_Rect source{0, 0, profile.surface->w, profile.surface->h};
    const bool blitted = SDL_BlitSurfaceScaled(profile.surface, &source, surface, &changed, SDL_SCALEMODE_LINEAR);
    saved.restore(profile.surface);
    return blitted;
}

bool renderGlowWith(GlowCache& cache, SDL_Renderer* renderer, float x, float y, float radius, int hardness, uint8_t r,
                    uint8_t g, uint8_t b, uint8_t a, float intensity) {
    uint8_t alpha = 0;
    const GlowPlan plan = planGlow(x, y, radius, a, intensity, alpha);
    if (plan != GlowPlan::DRAW) return plan == GlowPlan::NOTHING;
    GlowProfile* profile = cache.getGlowProfile(hardness);
    if (!profile || !renderer) return false;
    return drawGlowProfile(cache, *profile, renderer, {x - radius, y - radius, 2 * radius, 2 * radius}, r, g, b,
                           alpha);
}

}  // namespace Kestrova
