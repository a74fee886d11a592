#pragma once
// The nine in-place effects an image can apply to its surface.
#include <Kestrova/Image.h>

#include <SDL3/SDL.h>

namespace Kestrova {

// Applies one effect to `surface` in place: 0, or the failing effect's negative code
// (-2027 when the format cannot be read pixel by pixel, -473 for an unknown kind).
int applyImageFilter(SDL_Surface* surface, int kind, int value);

}  // namespace Kestrova
