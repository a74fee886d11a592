#pragma once
// Even-odd fill of a polygon by rows, shared by images and screens, which draw the spans
// their own way.
#include <SDL3/SDL_rect.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kestrova {

// Fills the polygon of `count` vertices (3 to 31) over the rows of `area`, calling
// span(xa, xb, row) with xa <= xb for each span. A row through the lowest vertex still gets
// its span; horizontal edges add no crossing. False when any span failed.
template <class SpanDrawer>
bool fillPolygonRows(const float* xs, const float* ys, int count, const SDL_Rect& area, SpanDrawer&& span) {
    if (area.w <= 0 || area.h <= 0) return true;
    float ymin = ys[0], ymax = ys[0];
    for (int i = 1; i < count; ++i) {
        ymin = std::min(ymin, ys[i]);
        ymax = std::max(ymax, ys[i]);
    }
    const float top = std::floor(ymin), bottom = std::ceil(ymax);
    const int64_t areaBottom = int64_t(area.y) + area.h - 1;
    if (!std::isfinite(top) || !std::isfinite(bottom) || areaBottom > INT32_MAX) return true;
    const int64_t firstRow = std::max(int64_t(top), int64_t(area.y));
    const int64_t lastRow = std::min(areaBottom, int64_t(bottom));

    bool ok = true;
    float crossings[32];
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const float t = float(row);
        int found = 0;
        for (int i = 0; i < count; ++i) {
            const int previous = i == 0 ? count - 1 : i - 1;
            float xa = xs[previous], ya = ys[previous], xb = xs[i], yb = ys[i];
            if (ya == yb) continue;
            if (ya > yb) {
                std::swap(xa, xb);
                std::swap(ya, yb);
            }
            const bool crosses = t == ymax ? (ya < t && t <= yb) : (ya <= t && t < yb);
            if (crosses) crossings[found++] = xa + (xb - xa) * (t - ya) / (yb - ya);
        }
        for (int i = 1; i < found; ++i)
            for (int j = i; j > 0 && crossings[j - 1] > crossings[j]; --j) std::swap(crossings[j - 1], crossings[j]);
        for (int i = 0; i + 1 < found; i += 2) ok = span(crossings[i], crossings[i + 1], t) && ok;
    }
    return ok;
}

}  // namespace Kestrova
