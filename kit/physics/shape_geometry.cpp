// Whether a local point lies in a shape of each kind.
#include "physics/shape_geometry.h"

#include <Kestrova/Physics.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// Within distance 2 of a segment of the open chain.
bool nearPolyline(const SDL_FPoint* points, size_t count, float px, float py) {
    // With fewer than two points there is no segment to be near.
    if (count < 2) return false;
    for (size_t i = 0; i + 1 < count; ++i) {
        const SDL_FPoint a = points[i], b = points[i + 1];
        const float sx = b.x - a.x, sy = b.y - a.y;
        const float lengthSquared = sx * sx + sy * sy;
        float u = 0.0f;
        // Position of the closest point along the segment, held to its ends. For (0, 0) to (10, 0)
        // and the point (12, 1), u is 1.2, cut to 1; the squared distance is 5, so the point is
        // not near. A segment of zero length keeps u = 0 and is measured from its one place.
        if (lengthSquared > 0.0f) u = std::clamp(((px - a.x) * sx + (py - a.y) * sy) / lengthSquared, 0.0f, 1.0f);
        const float cx = a.x + u * sx - px, cy = a.y + u * sy - py;
        if (cx * cx + cy * cy <= 4.0f) return true;
    }
    return false;
}

bool inEllipse(float minX, float minY, float maxX, float maxY, float px, float py) {
    const float hx = (maxX - minX) / 2.0f, hy = (maxY - minY) / 2.0f;
    // An ellipse flat on either axis holds no point, and the divisions below need non-zero radii.
    if (!(hx > 0.0f) || !(hy > 0.0f)) return false;
    const float u = (px - (minX + maxX) / 2.0f) / hx, v = (py - (minY + maxY) / 2.0f) / hy;
    return u * u + v * v <= 1.0f;
}

}  // namespace

bool pointInPolygon(const SDL_FPoint* points, size_t count, float px, float py) {
    if (!points || count < 3) return false;
    bool inside = false;
    // j trails i by one vertex and starts at the last, so the closing edge is included.
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const SDL_FPoint pi = points[i], pj = points[j];
        // Counts the edges crossed to the right of the point; an odd count means inside. A
        // horizontal edge fails the first comparison, so the division never meets a zero height.
        if ((py < pi.y) != (py < pj.y) && px < (pj.x - pi.x) * (py - pi.y) / (pj.y - pi.y) + pi.x) inside = !inside;
    }
    return inside;
}

bool localShapeContains(uint32_t kind, const SDL_FPoint* points, size_t count, float minX, float minY, float maxX,
                        float maxY, float px, float py) {
    switch (kind) {
        case SST_RECTANGLE:
        case SST_TILE:
            // The far edges are left out, so of two rectangles side by side only one holds a point
            // on their shared border.
            return minX <= px && px < maxX && minY <= py && py < maxY;
        case SST_ELLIPSE:
            return inEllipse(minX, minY, maxX, maxY, px, py);
        case SST_POINT:
            return std::fabs(px - minX) <= 0.001f && std::fabs(py - minY) <= 0.001f;
        case SST_POLYGON:
            return pointInPolygon(points, count, px, py);
        case SST_POLYLINE:
            return nearPolyline(points, count, px, py);
        default:
            return false;
    }
}

}  // namespace Kestrova
