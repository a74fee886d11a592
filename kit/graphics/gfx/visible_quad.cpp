// Cutting a textured rectangle, turned or not, to the part of it a drawing area shows.
#include "graphics/gfx/visible_quad.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

QuadSight cutToVisible(TexturedQuad& quad, const SDL_Rect& area) {
    if (area.w <= 0 || area.h <= 0) return QuadSight::NONE;
    const double w = quad.dst.w, h = quad.dst.h;
    // Sizes that are no number, or empty, are the renderer's to refuse or skip as before.
    if (!(w > 0.0 && h > 0.0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(quad.dst.x) ||
        !std::isfinite(quad.dst.y) || !std::isfinite(quad.angle))
        return QuadSight::WHOLE;
    const double cx = quad.dst.x + w / 2.0, cy = quad.dst.y + h / 2.0;
    const double radians = quad.angle * (3.14159265358979323846 / 180.0);
    const double c = std::cos(radians), s = std::sin(radians);

    // The box around the area's corners seen from the quad: turned back by the angle, with the
    // quad's centre at 0, 0. What lies outside it cannot be seen.
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    const double xs[2] = {double(area.x), double(area.x) + area.w};
    const double ys[2] = {double(area.y), double(area.y) + area.h};
    for (double x : xs)
        for (double y : ys) {
            const double dx = x - cx, dy = y - cy;
            const double lx = c * dx + s * dy, ly = -s * dx + c * dy;
            left = std::min(left, lx);
            right = std::max(right, lx);
            top = std::min(top, ly);
            bottom = std::max(bottom, ly);
        }
    const double hw = w / 2.0, hh = h / 2.0;
    const double x0 = std::max(left, -hw), x1 = std::min(right, hw);
    const double y0 = std::max(top, -hh), y1 = std::min(bottom, hh);
    if (x0 >= x1 || y0 >= y1) return QuadSight::NONE;
    if (x0 == -hw && x1 == hw && y0 == -hh && y1 == hh) return QuadSight::WHOLE;

    const double mx = (x0 + x1) / 2.0, my = (y0 + y1) / 2.0;
    const double centreX = cx + mx * c - my * s, centreY = cy + mx * s + my * c;
    const double partW = x1 - x0, partH = y1 - y0;
    const SDL_FRect src = quad.src;
    quad.src = {float(src.x + (x0 + hw) / w * src.w), float(src.y + (y0 + hh) / h * src.h), float(partW / w * src.w),
                float(partH / h * src.h)};
    quad.dst = {float(centreX - partW / 2.0), float(centreY - partH / 2.0), float(partW), float(partH)};
    return QuadSight::PART;
}

}  // namespace Kestrova
