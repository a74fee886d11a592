/*
 * Draws straight into a surface's pixels. begin() must succeed first: it stores the surface's
 * format, pitch, clip rectangle and colour, which the drawing methods rely on. Spans, rectangles
 * and polygon rows end in fillRect(), single pixels in blendPixel(), and both routes stay inside
 * the clip rectangle. What was drawn is gathered in one dirty rectangle, which flush() passes to
 * the image.
 */
#include "graphics/gfx/surface_canvas.h"

#include <Kestrova/Image.h>

#include "graphics/gfx/coordinates.h"
#include "graphics/gfx/pixel_rows.h"
#include "graphics/gfx/pixel_size.h"
#include "graphics/gfx/scanline_fill.h"
#include "graphics/gfx/target_ids.h"
#include "graphics/gfx/target_lookup.h"
#include "graphics/image/raw_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kestrova {

namespace {

// The run of whole pixels a span from `a` to `b` covers inside [low, high] (all inclusive);
// false when it covers none. The ends are compared unrounded, then rounded half away from zero.
bool clipRun(float a, float b, double low, double high, int& from, int& to) {
    // A span from 2.4 to 12.7 within [0, 9] gives 2 to 9. One from -0.4 to -0.2 covers nothing,
    // although its ends would round to 0. Clamping before the conversion keeps the results in int
    // range.
    const double smaller = std::min(a, b), larger = std::max(a, b);
    if (low > larger || smaller > high) return false;
    from = int(std::round(std::max(low, smaller)));
    to = int(std::round(std::min(high, larger)));
    return true;
}

// SDL's own intersection adds position and size in int, which rectangles as far out as the
// coordinates allow would overflow.
bool intersect(const SDL_Rect& rect, const SDL_Rect& bounds, SDL_Rect& inside) {
    const int64_t left = std::max<int64_t>(rect.x, bounds.x), top = std::max<int64_t>(rect.y, bounds.y);
    const int64_t right = std::min(int64_t(rect.x) + rect.w, int64_t(bounds.x) + bounds.w);
    const int64_t bottom = std::min(int64_t(rect.y) + rect.h, int64_t(bounds.y) + bounds.h);
    // Rectangles that merely touch do not intersect. With x 8 and width 5 against bounds of 0 to
    // 10, left is 8, right is 10 and the width becomes 2.
    if (left >= right || top >= bottom) return false;
    inside = SDL_Rect{int(left), int(top), int(right - left), int(bottom - top)};
    return true;
}

// The rounded position when it lies within [low, high].
bool roundInside(float value, double low, double high, int& at) {
    // Unlike clipRun(), this rounds before comparing, so -0.4 counts as inside a range that starts
    // at 0. The conversion to int follows the range check.
    const double rounded = std::round(double(value));
    if (rounded < low || rounded > high) return false;
    at = int(rounded);
    return true;
}

}  // namespace

bool GFX::SurfaceCanvas::begin(int imageId, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    // Cleared before any check, so that after a failed begin() flush() finds nothing to mark.
    hasDirty = false;
    dirty = SDL_Rect{0, 0, 0, 0};
    if (!isImageTargetId(imageId)) return false;
    Image* owner = imageById(imageId);
    return owner && begin(owner, owner->getSurface(), red, green, blue, alpha);
}

bool GFX::SurfaceCanvas::begin(Image* owner, SDL_Surface* target, uint8_t red, uint8_t green, uint8_t blue,
                               uint8_t alpha) {
    hasDirty = false;
    dirty = SDL_Rect{0, 0, 0, 0};
    if (!target || !target->pixels) return false;
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(target->format);
    if (!details) return false;
    image = owner;
    surface = target;
    format = details;
    palette = SDL_GetSurfacePalette(target);
    pixels = target->pixels;
    // The clip rectangle is copied here; changing it on the surface later does not affect this
    // canvas until the next begin().
    if (!SDL_GetSurfaceClipRect(target, &clip)) return false;
    pitch = target->pitch;
    // Must come after format and palette are set, since the colour is mapped through both.
    setColor(red, green, blue, alpha);
    return true;
}

uint32_t GFX::SurfaceCanvas::setColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    r = red;
    g = green;
    b = blue;
    a = alpha;
    // Opaque drawing stores the mapped value, translucent drawing goes through blend, so both are
    // renewed together. The dirty rectangle is kept, which allows several colours before one
    // flush().
    mappedColor = SDL_MapRGBA(format, palette, r, g, b, a);
    blend.set(format, palette, r, g, b, a);
    return mappedColor;
}

bool GFX::SurfaceCanvas::writePixel(int x, int y, uint32_t value) {
    if (!wholePixelBytes(format)) return false;
    RawPixels(surface, format).write(x, y, value);
    return true;
}

bool GFX::SurfaceCanvas::blendPixel(int x, int y) {
    // Alpha 0 leaves the pixel alone and 255 overwrites it without reading. In between it is
    // blended: a channel of 0 at alpha 128 over 255 gives (255 * 127 + 127) / 255 = 127.
    if (a == 0) return true;
    if (a == 255) return writePixel(x, y, mappedColor);
    if (!wholePixelBytes(format)) return false;
    const RawPixels raw(surface, format);
    raw.write(x, y, blend.over(raw.read(x, y)));
    return true;
}

bool GFX::SurfaceCanvas::addDirty(const SDL_Rect& rect) {
    SDL_Rect inside;
    if (!intersect(rect, clip, inside)) return false;
    if (hasDirty)
        SDL_GetRectUnion(&dirty, &inside, &dirty);
    else
        dirty = inside;
    hasDirty = true;
    return true;
}

bool GFX::SurfaceCanvas::setPixel(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    int px, py;
    // The upper bound is the last column or row inside the clip, computed in double to avoid int
    // overflow. Clipped or fully transparent pixels are a success and leave the dirty rectangle
    // unchanged.
    if (!roundInside(x, clip.x, double(clip.x) + clip.w - 1, px) ||
        !roundInside(y, clip.y, double(clip.y) + clip.h - 1, py) || a == 0)
        return true;
    if (!blendPixel(px, py)) return false;
    addDirty(SDL_Rect{px, py, 1, 1});
    return true;
}

bool GFX::SurfaceCanvas::hline(float x1, float x2, float y) {
    if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y)) return false;
    int row, from, to;
    if (!roundInside(y, clip.y, double(clip.y) + clip.h - 1, row) ||
        !clipRun(x1, x2, clip.x, double(clip.x) + clip.w - 1, from, to))
        return true;
    // Both ends are included, so 3 to 5 is three pixels wide. With an empty clip rectangle the
    // width is not positive, and fillRect() draws nothing.
    return fillRect(SDL_Rect{from, row, to - from + 1, 1});
}

bool GFX::SurfaceCanvas::vline(float x, float y1, float y2) {
    if (!std::isfinite(x) || !std::isfinite(y1) || !std::isfinite(y2)) return false;
    int column, from, to;
    if (!roundInside(x, clip.x, double(clip.x) + clip.w - 1, column) ||
        !clipRun(y1, y2, clip.y, double(clip.y) + clip.h - 1, from, to))
        return true;
    return fillRect(SDL_Rect{column, from, 1, to - from + 1});
}

bool GFX::SurfaceCanvas::fillRect(const SDL_Rect& rect) {
    SDL_Rect area;
    if (!intersect(rect, clip, area) || a == 0) return true;
    // Four-byte pixels are written directly. For other sizes an opaque fill is left to SDL, while
    // a translucent one reads and writes each pixel and so fails when the size is 0.
    const int size = wholePixelBytes(format);
    if (size == 4) {
        // Row by row in place; SDL's own fill streams past the cache, which costs more than
        // it saves on surfaces that fit in it.
        uint8_t* row = static_cast<uint8_t*>(pixels) + std::ptrdiff_t(area.y) * pitch + std::ptrdiff_t(area.x) * 4;
        for (int y = 0; y < area.h; ++y, row += pitch) {
            if (a == 255)
                fillRow32(row, area.w, mappedColor);
            else
                blend.overRow32(row, area.w);
        }
    } else if (a == 255) {
        if (!SDL_FillSurfaceRect(surface, &area, mappedColor)) return false;
    } else {
        if (size == 0) return false;
        const RawPixels raw(surface, format);
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) raw.write(x, y, blend.over(raw.read(x, y)));
    }
    // Reached only after the area was drawn; the failing paths above return without marking it.
    addDirty(area);
    return true;
}

bool GFX::SurfaceCanvas::rectFilled(float x1, float y1, float x2, float y2) {
    if (!areValidCoordinates({x1, y1, x2, y2}) || !isFittingExtent(x1, x2) || !isFittingExtent(y1, y2))
        return false;
    // Edges from 1.4 to 3.5 round to 1 and 4 and cover columns 1 to 3, so neighbours sharing an
    // edge do not overlap.
    const int left = int(std::round(std::min(x1, x2))), right = int(std::round(std::max(x1, x2)));
    const int top = int(std::round(std::min(y1, y2))), bottom = int(std::round(std::max(y1, y2)));
    if (left >= right || top >= bottom) return true;
    return fillRect(SDL_Rect{left, top, right - left, bottom - top});
}

bool GFX::SurfaceCanvas::polygonFilled(const float* xs, const float* ys, int count) {
    if (!xs || !ys || count < 3 || count > 31) return false;
    for (int i = 0; i < count; ++i)
        if (!isValidCoordinate(xs[i]) || !isValidCoordinate(ys[i])) return false;
    // The fill limits the rows to the clip rectangle, and hline() limits each span's columns.
    return fillPolygonRows(xs, ys, count, clip, [this](float xa, float xb, float row) { return hline(xa, xb, row); });
}

bool GFX::SurfaceCanvas::flush() {
    // A canvas started on a surface without an owner has no image to refresh, which is a success.
    if (!hasDirty || !image) return true;
    return image->markDirty(&dirty);
}

}  // namespace Kestrova
