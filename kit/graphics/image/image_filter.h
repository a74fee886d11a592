#pragma once
// The nine in-place effects an image can apply to its surface.
#include <SDL3/SDL.h>

namespace Kestrova {

enum eImageFilter : int {
    IF_NOISE = 1,
    IF_SOFTEN = 2,
    IF_INVERT = 3,
    IF_GRAYSCALE = 4,
    IF_BLACKWHITE = 5,
    IF_WAVE = 6,
    IF_PIXELATE = 7,
    IF_GAUSSIANBLUR = 8,
    IF_DILATE = 9,
};

// Applies one effect to `surface` in place: 0, or the failing effect's negative code
// (-2027 when the format cannot be read pixel by pixel, -473 for an unknown kind).
int applyImageFilter(SDL_Surface* surface, int kind, int value);

}  // namespace Kestrova
