#pragma once
// The pixels behind a sprite's current frame, for modules that test them (pixel-exact
// collisions) without drawing.
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

class Sprite;

// The sheet's pixels, owned by the sprite's image, and the current frame's rectangle in
// them; false without image, surface or current animation.
bool spriteFrameSource(const Sprite& sprite, SDL_Surface*& sheet, SDL_Rect& frame);

}  // namespace Kestrova
