#pragma once
// Whether a renderer is SDL's software one, whose drawing differs from the GPU renderers' in
// ways the kit works around (line ends, texture formats, turned pictures).
#include <SDL3/SDL_render.h>

namespace Kestrova {

bool isSoftwareRenderer(SDL_Renderer* renderer);

}  // namespace Kestrova
