#pragma once
// The screens and images drawing reaches by id. Each gives null while the kit is not running.
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

class Image;

// The renderer of screen `id` (0: the first screen); null for an unknown screen or one
// without renderer.
SDL_Renderer* rendererOfScreen(int id);

// A new copy of what screen `id` shows, which the caller destroys; null when there is none.
SDL_Surface* snapshotOfScreen(int id);

Image* imageById(int id);

}  // namespace Kestrova
