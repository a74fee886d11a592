#include "graphics/gfx/surface_canvas.h"

#include "graphics/gfx/raw_pixel.h"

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

namespace {

// Bresenham from `at` over longer + 1 pixels, stepping `majorStep` bytes each pixel and
// `minorStep` more whenever the error term wraps; `put` draws the pixel at an address.
template <class Put>
bool walkLine(uint8_t* at, int longer, int shorter, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep, Put put) {
    int err = longer / 2;
    for (int i = 0; i <= longer; ++i) {
        if (!put(at)) return false;
        err += shorter;
        if (err >= longer) {
            err -= longer;
            at += minorStep;
        }
        at += majorStep;
    }
    return true;
}

}  // namespace

bool GFX::SurfaceCanvas::plotLine(int x0, int y0, int x1, int y1) {
    const int size = rawPixelSize(format);
    if (size == 0) return false;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const std::ptrdiff_t stepX = (x1 < x0 ? -1 : 1) * std::ptrdiff_t(size), stepY = (y1 < y0 ? -1 : 1) * std::ptrdiff_t(pitch);
    const bool alongX = dx >= dy;
    const int longer = alongX ? dx : dy, shorter = alongX ? dy : dx;
    const std::ptrdiff_t majorStep = alongX ? stepX : stepY, minorStep = alongX ? stepY : stepX;
    uint8_t* start = addressOf(x0, y0);

    if (a != 255)
        return walkLine(start, longer, shorter, majorStep, minorStep, [this](uint8_t* at) { return blendAt(at); });
    // Opaque: the mapped colour is stored, with one loop per pixel size.
    const uint32_t value = mappedColor;
    switch (size) {
        case 1:
            return walkLine(start, longer, shorter, majorStep, minorStep, [value](uint8_t* at) {
                *at = uint8_t(value);
                return true;
            });
        case 2:
            return walkLine(start, longer, shorter, majorStep, minorStep, [value](uint8_t* at) {
                const uint16_t v = uint16_t(value);
                std::memcpy(at, &v, 2);
                return true;
            });
        case 4:
            return walkLine(start, longer, shorter, majorStep, minorStep, [value](uint8_t* at) {
                std::memcpy(at, &value, 4);
                return true;
            });
        default: {
            const SDL_PixelFormatDetails* details = format;
            return walkLine(start, longer, shorter, majorStep, minorStep,
                            [value, details](uint8_t* at) { return writeRawPixel(at, details, value); });
        }
    }
}

}  // namespace Kestrova
