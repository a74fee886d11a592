#pragma once
// Where one drawing call lands: the renderer of a screen, or the surface of an image that is
// drawn into in software.
#include "graphics/gfx/draw_colour.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

class Image;

struct DrawTarget {
    enum class Kind { None, Screen, Image };

    Kind kind = Kind::None;
    SDL_Renderer* renderer = nullptr;
    Image* image = nullptr;  // told about the changed area; null for a surface of no image
    SDL_Surface* surface = nullptr;

    // 0 and screen ids give the screen's renderer, image ids the image. Any other id, an
    // unknown object and a screen without renderer give Kind::None.
    static DrawTarget resolve(int id);
    static DrawTarget onRenderer(SDL_Renderer* renderer);
    static DrawTarget onSurface(Image* image, SDL_Surface* surface);
};

// The draw blend mode the colour's alpha asks for, then the colour; both stay set.
bool prepareRenderer(SDL_Renderer* renderer, DrawColour colour);

// The part of the target drawing may touch: a renderer's viewport (from 0, 0) cut by its clip
// rectangle when clipping is on, or a surface's clip rectangle. False when it cannot be had.
bool drawableArea(const DrawTarget& target, SDL_Rect& area);

}  // namespace Kestrova
