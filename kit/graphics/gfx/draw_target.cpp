/*
 * Turns a target id into a renderer or an image's surface, sets a renderer up for one colour, and
 * works out the rectangle that drawing may touch. A DrawTarget only carries pointers and releases
 * nothing, so the screen or image behind it has to outlive its use.
 */
#include "graphics/gfx/draw_target.h"

#include <Kestrova/Image.h>

#include "graphics/gfx/target_ids.h"
#include "graphics/gfx/target_lookup.h"

namespace Kestrova {

DrawTarget DrawTarget::resolve(int id) {
    if (isScreenTargetId(id)) {
        if (SDL_Renderer* renderer = rendererOfScreen(id)) return onRenderer(renderer);
    } else if (isImageTargetId(id)) {
        // The surface goes on unchecked: a null one still gives Kind::Image, and drawableArea then
        // returns false.
        if (Image* image = imageById(id)) return onSurface(image, image->getSurface());
    }
    return {};
}

DrawTarget DrawTarget::onRenderer(SDL_Renderer* renderer) {
    DrawTarget target;
    target.kind = Kind::Screen;
    target.renderer = renderer;
    return target;
}

DrawTarget DrawTarget::onSurface(Image* image, SDL_Surface* surface) {
    DrawTarget target;
    target.kind = Kind::Image;
    target.image = image;
    target.surface = surface;
    return target;
}

bool prepareRenderer(SDL_Renderer* renderer, DrawColour colour) {
    SDL_BlendMode mode = colour.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    return SDL_SetRenderDrawBlendMode(renderer, mode) &&
           SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
}

bool drawableArea(const DrawTarget& target, SDL_Rect& area) {
    switch (target.kind) {
        case DrawTarget::Kind::Screen: {
            SDL_Rect viewport;
            if (!SDL_GetRenderViewport(target.renderer, &viewport)) return false;
            // The viewport's own position is dropped because clip rectangles are relative to it: a
            // 640 by 480 viewport with clip {600, 0, 100, 100} gives {600, 0, 40, 100}.
            SDL_Rect full{0, 0, viewport.w, viewport.h};
            if (!SDL_RenderClipEnabled(target.renderer)) {
                area = full;
                return true;
            }
            SDL_Rect clip;
            if (!SDL_GetRenderClipRect(target.renderer, &clip)) return false;
            // No overlap is a success with an empty area, which the curves skip and report as
            // true.
            if (!SDL_GetRectIntersection(&full, &clip, &area)) area = SDL_Rect{0, 0, 0, 0};
            return true;
        }
        case DrawTarget::Kind::Image:
            return target.surface && SDL_GetSurfaceClipRect(target.surface, &area);
        case DrawTarget::Kind::None: break;
    }
    return false;
}

}  // namespace Kestrova
