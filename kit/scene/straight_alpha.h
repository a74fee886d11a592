#pragma once

#include <SDL3/SDL_surface.h>

namespace Kestrova {

// Layers are composed onto a picture holding premultiplied colour, where SDL's blending is the
// exact "over" of see-through layers; the picture is saved with straight alpha, as PNG holds it.
void unpremultiplyAlpha(SDL_Surface* argb8888);

}  // namespace Kestrova
