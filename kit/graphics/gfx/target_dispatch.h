#pragma once
// Runs one drawing call on its target: on a screen after the renderer's colour set-up, on an
// image through a surface canvas that is flushed even when a part of the drawing failed, so
// that what was drawn still reaches the image's textures.
#include "graphics/gfx/draw_target.h"
#include "graphics/gfx/surface_canvas.h"

namespace Kestrova {

template <class OnScreen, class OnImage>
bool drawOnTarget(const DrawTarget& target, DrawColour colour, OnScreen&& onScreen, OnImage&& onImage) {
    switch (target.kind) {
        case DrawTarget::Kind::Screen:
            return prepareRenderer(target.renderer, colour) && onScreen(target.renderer);
        case DrawTarget::Kind::Image: {
            GFX::SurfaceCanvas canvas;
            if (!canvas.begin(target.image, target.surface, colour.r, colour.g, colour.b, colour.a)) return false;
            const bool drawn = onImage(canvas);
            return canvas.flush() && drawn;
        }
        case DrawTarget::Kind::None: break;
    }
    return false;
}

}  // namespace Kestrova
