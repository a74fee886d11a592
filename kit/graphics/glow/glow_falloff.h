#pragma once
// The soft disc every glow and light is drawn with: white, its alpha falling from the centre
// to nothing at the rim, the hardness (0 to 100) keeping an inner part at full strength.
#include <SDL3/SDL_surface.h>

#include <cstdint>

namespace Kestrova {

constexpr int GLOW_FALLOFF_SIZE = 128;

// Alpha of the pixel at (row, column) of the falloff square of that hardness.
uint8_t glowFalloffAlpha(int hardness, int row, int column);

// A new 128 x 128 ARGB8888 surface of the falloff, blending additively; null on failure.
SDL_Surface* buildGlowSurface(int hardness);

}  // namespace Kestrova
