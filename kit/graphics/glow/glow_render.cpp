/*
 * Turns glow arguments into one additive draw. planGlow settles whether there is anything to draw
 * and with which alpha; the profile then goes either through a renderer as a cached texture or
 * into a surface as a blit. `alpha` is meaningful only after planGlow returned DRAW.
 */
#include "graphics/glow/glow_render.h"

#include "graphics/gfx/coordinates.h"
#include "graphics/gfx/draw_target.h"
#include "graphics/gfx/visible_quad.h"
#include "graphics/glow/glow_alpha.h"
#include "graphics/image/surface_blit.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

GlowPlan planGlow(float x, float y, float radius, uint8_t a, float intensity, uint8_t& alpha) {
    if (!areValidCoordinates({x, y, radius}) || !std::isfinite(intensity)) return GlowPlan::REFUSED;
    if (radius <= 0.0f || intensity < 0.0f) return GlowPlan::REFUSED;
    if (a == 0 || intensity == 0.0f) return GlowPlan::NOTHING;
    alpha = effectiveGlowAlpha(a, intensity);
    // A faint glow can round away: a = 1 at intensity 0.25 gives 0.75 after the rounding offset,
    // which truncates to 0.
    return alpha == 0 ? GlowPlan::NOTHING : GlowPlan::DRAW;
}

bool drawGlowProfile(GlowCache& cache, GlowProfile& profile, SDL_Renderer* renderer, const SDL_FRect& destination,
                     uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    SDL_Texture* texture = cache.getGlowTexture(&profile, renderer);
    if (!texture) return false;
    // One texture serves all glows of this hardness on the renderer, so tint and alpha left by the
    // previous draw must be replaced each time.
    if (!SDL_SetTextureColorMod(texture, r, g, b) || !SDL_SetTextureAlphaMod(texture, alpha) ||
        !SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD))
        return false;
    // A disc far larger than the screen is drawn only where the screen shows it.
    TexturedQuad quad{{0.0f, 0.0f, 0.0f, 0.0f}, destination, 0.0};
    SDL_Rect area{};
    QuadSight sight = QuadSight::WHOLE;
    // The source size has to be known before cutting, as the cut scales it in proportion. If the
    // size or the area is unavailable, the full quad is drawn.
    if (SDL_GetTextureSize(texture, &quad.src.w, &quad.src.h) && drawableArea(DrawTarget::onRenderer(renderer), area))
        sight = cutToVisible(quad, area);
    // A disc wholly outside the area is a success with nothing to do.
    if (sight == QuadSight::NONE) return true;
    return SDL_RenderTexture(renderer, texture, sight == QuadSight::PART ? &quad.src : nullptr, &quad.dst);
}

bool blitGlowProfile(const GlowProfile& profile, SDL_Surface* surface, const SDL_FRect& destination, uint8_t r,
                     uint8_t g, uint8_t b, uint8_t alpha, SDL_Rect& changed) {
    // The check is made on the rectangle because doubling a valid radius can still leave the valid
    // range.
    if (!areValidCoordinates({destination.x, destination.y, destination.w, destination.h})) return false;
    if (!surface || !profile.surface) return false;
    // Tint and blending travel in this separate look, which is why the shared profile surface can
    // stay const.
    BlitLook look;
    look.blendMode = SDL_BLENDMODE_ADD;
    look.alphaMod = alpha;
    look.colorMod[0] = r;
    look.colorMod[1] = g;
    look.colorMod[2] = b;
    // However small, a glow covers at least one pixel.
    const SDL_FRect covered{destination.x, destination.y, std::max(1.0f, destination.w),
                            std::max(1.0f, destination.h)};
    const SDL_FRect whole{0.0f, 0.0f, float(profile.surface->w), float(profile.surface->h)};
    // The uncut destination is passed on, and blitSurface reports success as 0.
    return blitSurface(profile.surface, look, SDL_FLIP_NONE, whole, surface, covered, changed) == 0;
}

bool renderGlowWith(GlowCache& cache, SDL_Renderer* renderer, float x, float y, float radius, int hardness, uint8_t r,
                    uint8_t g, uint8_t b, uint8_t a, float intensity) {
    uint8_t alpha = 0;
    const GlowPlan plan = planGlow(x, y, radius, a, intensity, alpha);
    // The plan is settled before the renderer is looked at, so an invisible glow succeeds even
    // with a null renderer.
    if (plan != GlowPlan::DRAW) return plan == GlowPlan::NOTHING;
    GlowProfile* profile = cache.getGlowProfile(hardness);
    if (!profile || !renderer) return false;
    return drawGlowProfile(cache, *profile, renderer, {x - radius, y - radius, 2 * radius, 2 * radius}, r, g, b,
                           alpha);
}

}  // namespace Kestrova
