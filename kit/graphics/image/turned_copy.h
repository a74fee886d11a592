#pragma once
// Turned pictures for the software renderer. Asked to draw part of a texture scaled and turned,
// it scales the part to its full drawn size and turns that, with a cleared surface for each
// step: the cost of every pixel of a large turned particle several times over. A copy turned
// at about the picture's own resolution, then only scaled by the renderer, draws the same
// picture for a small part of that cost.
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

// The part `src` of `source` as drawn into `dst` turned by `angle` degrees clockwise about the
// centre of dst: an ARGB8888 surface holding the turned part's bounding box (transparent
// around it, edges smoothed at the copy's resolution), and in `box` where that box is drawn.
// Null when the draw is too small to gain from it (the copy would be about as large as the
// drawn part) or the memory cannot be had.
SDL_Surface* turnedCopy(SDL_Surface* source, const SDL_FRect& src, const SDL_FRect& dst, double angle, SDL_FRect& box);

}  // namespace Kestrova
