/*
 * Draws points, lines, rectangles and polygons on a target that is either a renderer or an image
 * surface. Each function first checks its coordinates and returns false when they are refused. It
 * then hands drawOnTarget two callbacks, one issuing SDL render calls and one using a
 * SurfaceCanvas, so both must be kept in step when a shape changes. Shapes with nothing to draw,
 * such as a rectangle without width, return true.
 */
#include "graphics/gfx/straight_shapes.h"

#include "graphics/gfx/coordinates.h"
#include "graphics/gfx/scanline_fill.h"
#include "graphics/gfx/target_dispatch.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// Checks the four values first, then the extent along each axis. The horizontal and vertical lines
// check their values only.
bool isValidCorners(float x1, float y1, float x2, float y2) {
    return areValidCoordinates({x1, y1, x2, y2}) && isFittingExtent(x1, x2) && isFittingExtent(y1, y2);
}

bool isValidPolygon(const float* xs, const float* ys, int count) {
    // The limit of 31 leaves room in the 32-element arrays used later: drawPolygon adds a closing
    // point, and the row fill stores at most one crossing per edge.
    if (!xs || !ys || count < 3 || count > 31) return false;
    for (int i = 0; i < count; ++i)
        if (!isValidCoordinate(xs[i]) || !isValidCoordinate(ys[i])) return false;
    return true;
}

// Corners ordered so that the first is the smaller in both axes.
struct Corners {
    // Corners (10, 2) and (4, 8) become left 4, top 2, right 10, bottom 8, so widths and heights
    // are never negative.
    float left, top, right, bottom;
    Corners(float x1, float y1, float x2, float y2)
        : left(std::min(x1, x2)), top(std::min(y1, y2)), right(std::max(x1, x2)), bottom(std::max(y1, y2)) {}
    // Compares unrounded values, so a rectangle 0.2 wide is not empty here, though it may still
    // round to nothing on an image.
    bool isEmpty() const { return left == right || top == bottom; }
};

}  // namespace

bool drawPixel(const DrawTarget& target, DrawColour colour, float x, float y) {
    if (!areValidCoordinates({x, y})) return false;
    return drawOnTarget(
        target, colour, [&](SDL_Renderer* renderer) { return SDL_RenderPoint(renderer, x, y); },
        [&](GFX::SurfaceCanvas& canvas) {
            // setPixel() reports success for a position outside the clip rectangle. This check
            // makes a point off the surface return false, while one on the surface but clipped
            // away still returns true.
            const float column = std::round(x), row = std::round(y);
            if (column < 0 || column >= float(canvas.surface->w) || row < 0 || row >= float(canvas.surface->h))
                return false;
            return canvas.setPixel(column, row);
        });
}

bool drawLine(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2) {
    if (!isValidCorners(x1, y1, x2, y2)) return false;
    return drawOnTarget(
        target, colour, [&](SDL_Renderer* renderer) { return SDL_RenderLine(renderer, x1, y1, x2, y2); },
        [&](GFX::SurfaceCanvas& canvas) { return canvas.line(x1, y1, x2, y2); });
}

bool drawLineH(const DrawTarget& target, DrawColour colour, float x1, float x2, float y) {
    if (!areValidCoordinates({x1, x2, y})) return false;
    return drawOnTarget(
        target, colour, [&](SDL_Renderer* renderer) { return SDL_RenderLine(renderer, x1, y, x2, y); },
        [&](GFX::SurfaceCanvas& canvas) { return canvas.hline(x1, x2, y); });
}

bool drawLineV(const DrawTarget& target, DrawColour colour, float x, float y1, float y2) {
    if (!areValidCoordinates({x, y1, y2})) return false;
    return drawOnTarget(
        target, colour, [&](SDL_Renderer* renderer) { return SDL_RenderLine(renderer, x, y1, x, y2); },
        [&](GFX::SurfaceCanvas& canvas) { return canvas.vline(x, y1, y2); });
}

bool drawRect(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2) {
    if (!isValidCorners(x1, y1, x2, y2)) return false;
    const Corners c(x1, y1, x2, y2);
    if (c.isEmpty()) return true;
    return drawOnTarget(
        target, colour,
        [&](SDL_Renderer* renderer) {
            const SDL_FRect outline{c.left, c.top, c.right - c.left, c.bottom - c.top};
            return SDL_RenderRect(renderer, &outline);
        },
        [&](GFX::SurfaceCanvas& canvas) {
            // Edges are rounded first and the larger ones are exclusive, as in rectFilled(): x
            // from 2 to 5 covers columns 2, 3 and 4, hence the right - 1 and bottom - 1 below.
            const float left = std::round(c.left), top = std::round(c.top);
            const float right = std::round(c.right), bottom = std::round(c.bottom);
            // A rectangle from 2.1 to 2.4 passes isEmpty() but rounds to no pixels.
            if (left >= right || top >= bottom) return true;
            bool ok = canvas.hline(left, right - 1, top);
            // The call stands before ok, so the remaining sides are drawn even after one has
            // failed.
            ok = canvas.hline(left, right - 1, bottom - 1) && ok;
            ok = canvas.vline(left, top, bottom - 1) && ok;
            return canvas.vline(right - 1, top, bottom - 1) && ok;
        });
}

bool drawRectFilled(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2) {
    if (!isValidCorners(x1, y1, x2, y2)) return false;
    const Corners c(x1, y1, x2, y2);
    if (c.isEmpty()) return true;
    return drawOnTarget(
        target, colour,
        [&](SDL_Renderer* renderer) {
            const SDL_FRect area{c.left, c.top, c.right - c.left, c.bottom - c.top};
            return SDL_RenderFillRect(renderer, &area);
        },
        [&](GFX::SurfaceCanvas& canvas) { return canvas.rectFilled(c.left, c.top, c.right, c.bottom); });
}

bool drawPolygon(const DrawTarget& target, DrawColour colour, const float* xs, const float* ys, int count) {
    if (!isValidPolygon(xs, ys, count)) return false;
    return drawOnTarget(
        target, colour,
        [&](SDL_Renderer* renderer) {
            SDL_FPoint points[32];
            for (int i = 0; i < count; ++i) points[i] = SDL_FPoint{xs[i], ys[i]};
            // SDL_RenderLines joins consecutive points only, so the first vertex is repeated to
            // close the outline.
            points[count] = points[0];
            return SDL_RenderLines(renderer, points, count + 1);
        },
        [&](GFX::SurfaceCanvas& canvas) {
            bool ok = true;
            for (int i = 0; i < count; ++i) {
                // The last vertex wraps to the first: three vertices give the edges 0-1, 1-2 and
                // 2-0.
                const int next = (i + 1) % count;
                ok = canvas.line(xs[i], ys[i], xs[next], ys[next]) && ok;
            }
            return ok;
        });
}

bool drawPolygonFilled(const DrawTarget& target, DrawColour colour, const float* xs, const float* ys, int count) {
    if (!isValidPolygon(xs, ys, count)) return false;
    SDL_Rect area;
    // The renderer callback needs the area to limit the rows it visits; the canvas uses its own
    // clip rectangle instead.
    if (!drawableArea(target, area)) return false;
    if (area.w < 1 || area.h < 1) return true;
    return drawOnTarget(
        target, colour,
        [&](SDL_Renderer* renderer) {
            // Each span becomes one horizontal line. polygonFilled() runs the same row fill, so
            // both kinds of target share the even-odd rule.
            return fillPolygonRows(xs, ys, count, area, [renderer](float xa, float xb, float row) {
                return SDL_RenderLine(renderer, xa, row, xb, row);
            });
        },
        [&](GFX::SurfaceCanvas& canvas) { return canvas.polygonFilled(xs, ys, count); });
}

}  // namespace Kestrova
