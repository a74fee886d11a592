/*
 * Works out the area a screen draws in by reading its logical presentation on each call, falling
 * back to the screen's own size when the mode is disabled or a dimension is not positive.
 */
#include "core/config/screen_drawing_size.h"

#include <Kestrova/Config.h>

namespace Kestrova {

bool drawsInLogicalSize(const Screen& screen) {
    int width = 0, height = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    return screen.getLogicalPresentation(&width, &height, &mode) && mode != SDL_LOGICAL_PRESENTATION_DISABLED &&
           width > 0 && height > 0;
}

SDL_Point drawingSize(const Screen& screen) {
    if (!drawsInLogicalSize(screen)) return {screen.getWidth(), screen.getHeight()};
    int width = 0, height = 0;
    screen.getLogicalPresentation(&width, &height, nullptr);
    return {width, height};
}

}  // namespace Kestrova
