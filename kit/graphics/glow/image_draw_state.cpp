/*
 * Saves an image's drawing state on construction and writes it back on destruction, for both the
 * image's own fields and its surface, as each holds a separate copy of the settings.
 */
#include "graphics/glow/image_draw_state.h"

#include "graphics/image/image_pimpl.h"

#include <algorithm>

namespace Kestrova {

ImageDrawState::ImageDrawState(Image& drawn) : image(drawn), surface(drawn.getSurface()) {
    const Image::PIMPL& part = imagePart(image);
    blendMode = part.blendMode;
    blendControl = part.blendControl;
    alphaMod = part.alphaMod;
    std::copy(part.colorMod, part.colorMod + 3, colorMod);
    if (!surface) return;
    SDL_GetSurfaceBlendMode(surface, &surfaceBlendMode);
    SDL_GetSurfaceAlphaMod(surface, &surfaceAlphaMod);
    SDL_GetSurfaceColorMod(surface, &surfaceColorMod[0], &surfaceColorMod[1], &surfaceColorMod[2]);
}

// Fields are written directly instead of through the image's setters, so blendMode and
// blendControl return as the exact pair that was saved. The image and the surface must both
// outlive this object.
ImageDrawState::~ImageDrawState() {
    Image::PIMPL& part = imagePart(image);
    std::copy(colorMod, colorMod + 3, part.colorMod);
    part.blendMode = blendMode;
    part.blendControl = blendControl;
    part.alphaMod = alphaMod;
    if (!surface) return;
    SDL_SetSurfaceBlendMode(surface, surfaceBlendMode);
    SDL_SetSurfaceAlphaMod(surface, surfaceAlphaMod);
    SDL_SetSurfaceColorMod(surface, surfaceColorMod[0], surfaceColorMod[1], surfaceColorMod[2]);
}

}  // namespace Kestrova
