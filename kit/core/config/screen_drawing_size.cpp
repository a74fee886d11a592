#include "core/config/screen_drawing_size.h"

#include <Kestrova/Config.h>

namespace Kestrova {

SDL_Point drawingSize(const Screen& screen) {
    int width = 0, height = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    if (screen.getLogicalPresentation(&width, &height, &mode) && mode != SDL_LOGICAL_PRESENTATION_DISABLED &&
        width > 0 && height > 0)
        return {width, height};
    return {screen.getWidth(), screen.getHeight()};
}

}  // namespace Kestrova
