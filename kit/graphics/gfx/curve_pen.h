#pragma once
// Draws the points and spans a curve's raster produces on its target. On a screen the points
// and spans are gathered and sent in one batch each when the pen is closed: spans as filled
// rectangles wherever the renderer draws a one-pixel line with the pixels of that rectangle,
// else as lines at once. On an image both go through one surface canvas, flushed when the pen
// is closed. A failure is remembered and reported by close. One pen may draw many shapes of its
// colour: the order of the pixels of one colour changes nothing on the target.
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
    // Drawn at once: one pixel.
    void pixel(float x, float y);
    // A horizontal and a vertical span, ends included.
    void span(float x1, float x2, float row);
    void columnSpan(float column, float y1, float y2);
    // A filled block given both ways: screens take the float rectangle, images the integer one.
    // Where spans stay lines it is drawn at once.
    void block(const SDL_FRect& onScreen, const SDL_Rect& onImage);
    // Ends one shape of several. Where spans stay lines, a renderer may blend lines and points
    // with different arithmetic, so each shape's points go out before the next shape is drawn.
    void endShape();

    // Where the pen's gathered parts end, to repeat a shape's parts for a copy of it.
    struct Mark {
        size_t rects, points, looseRects, directDraws;
    };
    Mark mark() const;
    // Adds the parts gathered between two marks again, moved by whole pixels (dx, dy), as the
    // next shape; false when the pen cannot be sure they are that shape's pixels, and then
    // nothing is added. The caller keeps every coordinate of both shapes at 0 or more.
    bool repeat(const Mark& from, const Mark& to, float dx, float dy);
    // Sends the gathered points and spans or flushes the canvas; true when every part succeeded.
    bool close();

    // How a screen's renderer draws a one-pixel line that runs along a row or a column.
    enum class LineForm {
        Geometry,     // as triangles: spans stay lines
        WholePixels,  // between its ends cut to whole pixels
        Rectangle,    // as the rectangle from the first end to one past the last
    };

private:
    void keepLine(float x1, float y1, float x2, float y2);
    void drawLineNow(float x1, float y1, float x2, float y2);
    // Keeps a rectangle for close, joined with a recent one it continues straight down or up.
    bool keepRect(SDL_FRect rect);

    const DrawTarget& target_;
    DrawColour colour_;
    GFX::SurfaceCanvas canvas_;
    LineForm lineForm_ = LineForm::Geometry;
    vector<SDL_FPoint> points_;
    vector<SDL_FRect> rects_;       // whole pixels, joined where they touch
    vector<SDL_FRect> looseRects_;  // kept as given
    size_t directDraws_ = 0;  // parts drawn at once, which a repeat would miss
    Mark shapeStart_{0, 0, 0, 0};      // rows join only within one shape, so shapes can be repeated
    bool ok_ = true;
};

}  // namespace Kestrova
