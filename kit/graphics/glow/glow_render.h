#pragma once
// Drawing one glow profile: as a tinted additive quad through a renderer, or blitted
// additively into a surface.
#include "graphics/glow/glow_cache.h"

#include <cstdint>

namespace Kestrova {

enum class GlowPlan { REFUSED, NOTHING, DRAW };

// The checks every glow of a radius passes: valid numbers, a positive radius and a
// non-negative intensity (else REFUSED); NOTHING when the effective alpha, stored in
// `alpha`, comes to 0.
GlowPlan planGlow(float x, float y, float radius, uint8_t a, float intensity, uint8_t& alpha);

// The profile's texture over `destination`, tinted (r, g, b) with the alpha, added.
bool drawGlowProfile(GlowCache& cache, GlowProfile& profile, SDL_Renderer* renderer, const SDL_FRect& destination,
                     uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);

// The profile blitted additively into `surface` over `destination` rounded to whole pixels
// (at least one each way); `changed` receives the part of the surface it touched, empty when
// none. The profile surface's own settings are kept.
bool blitGlowProfile(const GlowProfile& profile, SDL_Surface* surface, const SDL_FRect& destination, uint8_t r,
                     uint8_t g, uint8_t b, uint8_t alpha, SDL_Rect& changed);

// A whole glow of that hardness at (x, y) through the renderer: checks, profile, quad.
bool renderGlowWith(GlowCache& cache, SDL_Renderer* renderer, float x, float y, float radius, int hardness, uint8_t r,
                    uint8_t g, uint8_t b, uint8_t a, float intensity);

}  // namespace Kestrova
