#pragma once
// Draws the points and spans a curve's raster produces on its target. On a screen the points
// are gathered and sent in one batch when the pen is closed, and spans are drawn at once as
// lines; on an image both go through one surface canvas, flushed when the pen is closed. A
// failure is remembered and reported by close.
#include "graphics/gfx/draw_target.h"
#include "graphics/gfx/surface_canvas.h"

#include <SDL3/SDL_rect.h>

namespace Kestrova {

class CurvePen {
public:
    CurvePen(const DrawTarget& target, DrawColour colour) : target_(target), colour_(colour) {}
    CurvePen(const CurvePen&) = delete;
    CurvePen& operator=(const CurvePen&) = delete;

    // Colour set-up of the screen, or the canvas of the image; `radius` sizes the batch.
    bool open(float radius);
    void point(float x, float y);
    // Drawn at once: one pixel, a horizontal and a vertical span.
    void pixel(float x, float y);
    void span(float x1, float x2, float row);
    void columnSpan(float column, float y1, float y2);
    // A filled block given both ways: screens take the float rectangle, images the integer one.
    void block(const SDL_FRect& onScreen, const SDL_Rect& onImage);
    // Sends the gathered points or flushes the canvas; true when every part succeeded.
    bool close();

private:
    const DrawTarget& target_;
    DrawColour colour_;
    GFX::SurfaceCanvas canvas_;
    vector<SDL_FPoint> points_;
    bool ok_ = true;
};

}  // namespace Kestrova
