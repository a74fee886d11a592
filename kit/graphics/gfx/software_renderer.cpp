/*
 * Recognises SDL's software renderer by its driver name; no name gives false.
 */
#include "graphics/gfx/software_renderer.h"

#include <cstring>

namespace Kestrova {

bool isSoftwareRenderer(SDL_Renderer* renderer) {
    const char* driver = SDL_GetRendererName(renderer);
    return driver && std::strcmp(driver, SDL_SOFTWARE_RENDERER) == 0;
}

}  // namespace Kestrova
