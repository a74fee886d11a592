#include "graphics/gfx/surface_canvas.h"

#include "graphics/gfx/pixel_size.h"
#include "graphics/image/raw_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Kestrova {

namespace {

// The clipped ends are computed in double: in float, a segment reaching two thousand million
// pixels out lands up to a hundred pixels beside the clip rectangle, and the pixels of a
// line are written without a further test. Clamping the rounded ends keeps that promise.
int roundInto(double value, double low, double high) { return int(std::clamp(std::round(value), low, high)); }

}  // namespace

bool GFX::SurfaceCanvas::line(float x1, float y1, float x2, float y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    if (a == 0 || clip.w <= 0 || clip.h <= 0) return true;
    const double left = clip.x, right = double(clip.x) + clip.w - 1;
    const double top = clip.y, bottom = double(clip.y) + clip.h - 1;

    // Liang-Barsky, edge by edge: left, right, top, bottom.
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    double t0 = 0, t1 = 1;
    for (int edge = 0; edge < 4; ++edge) {
        if (p[edge] == 0) {
            if (q[edge] < 0) return true;
            continue;
        }
        const double ratio = q[edge] / p[edge];
        if (p[edge] < 0) {
            if (ratio > t1) return true;
            t0 = std::max(t0, ratio);
        } else {
            if (ratio < t0) return true;
            t1 = std::min(t1, ratio);
        }
    }
    double startX = x1, startY = y1, endX = x2, endY = y2;
    if (t1 < 1) {
        endX = x1 + t1 * dx;
        endY = y1 + t1 * dy;
    }
    if (t0 > 0) {
        startX = x1 + t0 * dx;
        startY = y1 + t0 * dy;
    }
    if (startY == endY) return hline(float(startX), float(endX), float(startY));
    if (startX == endX) return vline(float(startX), float(startY), float(endY));

    if (!plotLine(roundInto(startX, left, right), roundInto(startY, top, bottom), roundInto(endX, left, right),
                  roundInto(endY, top, bottom)))
        return false;

    // The touched area, widened by a pixel on every side.
    const double fromX = std::floor(std::min(startX, endX)) - 1, toX = std::ceil(std::max(startX, endX)) + 1;
    const double fromY = std::floor(std::min(startY, endY)) - 1, toY = std::ceil(std::max(startY, endY)) + 1;
    if (fromX < INT32_MIN || fromY < INT32_MIN || toX > INT32_MAX || toY > INT32_MAX) return false;
    const int64_t width = int64_t(toX) - int64_t(fromX) + 1, height = int64_t(toY) - int64_t(fromY) + 1;
    if (width > INT32_MAX || height > INT32_MAX) return false;
    addDirty(SDL_Rect{int(fromX), int(fromY), int(width), int(height)});
    return true;
}

bool GFX::SurfaceCanvas::plotLine(int x0, int y0, int x1, int y1) {
    const int size = wholePixelBytes(format);
    if (!size) return false;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const bool alongX = dx >= dy;
    const int longer = alongX ? dx : dy, shorter = alongX ? dy : dx;
    // The walk moves a pointer: one pixel or one row per step along each axis.
    const std::ptrdiff_t stepX = x1 < x0 ? -size : size, stepY = y1 < y0 ? -std::ptrdiff_t(pitch) : pitch;
    const std::ptrdiff_t majorStep = alongX ? stepX : stepY, minorStep = alongX ? stepY : stepX;
    uint8_t* at = static_cast<uint8_t*>(pixels) + std::ptrdiff_t(y0) * pitch + std::ptrdiff_t(x0) * size;
    int err = longer / 2;
    auto walk = [&](auto plot) {
        for (int i = 0; i <= longer; ++i) {
            plot(at);
            err += shorter;
            if (err >= longer) {
                err -= longer;
                at += minorStep;
            }
            at += majorStep;
        }
    };
    // Local copies keep the pixel stores from making the compiler fetch the colour again
    // for every pixel; opaque pixels are stored without a read.
    const uint32_t value = mappedColor;
    const PixelBlend local = blend;
    if (size == 4) {
        if (a == 255)
            walk([value](uint8_t* pixel) { std::memcpy(pixel, &value, 4); });
        else
            walk([&local](uint8_t* pixel) {
                uint32_t under;
                std::memcpy(&under, pixel, 4);
                const uint32_t blended = local.over(under);
                std::memcpy(pixel, &blended, 4);
            });
        return true;
    }
    // Other sizes through the general access, which knows how 3-byte pixels are laid out.
    const RawPixels raw(surface, format);
    walk([&](uint8_t* pixel) { raw.writeAt(pixel, a == 255 ? value : local.over(raw.readAt(pixel))); });
    return true;
}

}  // namespace Kestrova
