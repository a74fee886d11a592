/*
 * Translates between driver numbers and SDL's names through one table, whose order must match the
 * enumeration.
 */
#include "core/config/renderer_drivers.h"

#include <SDL3/SDL_stdinc.h>

namespace Kestrova {

namespace {
const char* const DRIVER_NAMES[RENDERER_DRIVER_COUNT] = {
    "default", "software", "opengl", "opengles2", "vulkan", "direct3d",
    "direct3d11", "direct3d12", "x11", "metal", "gpu",
};
}  // namespace

const char* rendererDriverName(int driver) {
    if (driver < 0 || driver >= RENDERER_DRIVER_COUNT) return nullptr;
    return DRIVER_NAMES[driver];
}

int rendererDriverFromName(const char* sdlName) {
    if (!sdlName) return -1;
    // Starts at 1 because "default" is no SDL renderer, so that word gives -1.
    for (int driver = 1; driver < RENDERER_DRIVER_COUNT; ++driver)
        if (SDL_strcasecmp(sdlName, DRIVER_NAMES[driver]) == 0) return driver;
    return -1;
}

}  // namespace Kestrova
