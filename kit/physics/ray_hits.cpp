// Exact crossings of a straight motion with segments and ellipses, and with each kind of
// collider.
#include "physics/ray_hits.h"

#include <Kestrova/Physics.h>

#include <cmath>

#include "physics/physics_pimpl.h"

namespace Kestrova {

// Solves for the fraction of a motion at which it first meets an outline. raySegmentHit and
// rayEllipseHit replace the caller's best and normal only for a nearer hit, so one set of
// variables can run through all edges of a shape. rayCast does this for each collider kind, after
// turning away a start inside a closed one, and writes its outputs only on a hit. best has to
// start above 1, or a hit at the very end of the motion would be lost.
bool raySegmentHit(float ox, float oy, float dx, float dy, SDL_FPoint p1, SDL_FPoint p2, float* best, float* nx,
                   float* ny) {
    const float sx = p2.x - p1.x, sy = p2.y - p1.y;
    // Cross product of motion and segment, near zero when they are parallel. From (0, 0) by (10,
    // 0) against (5, -5) to (5, 5), den is 100 and both t and u are 0.5.
    const float den = sy * dx - sx * dy;
    if (std::fabs(den) < 0.000001f) return false;
    const float wx = p1.x - ox, wy = p1.y - oy;
    const float t = (wx * sy - wy * sx) / den;
    // The negated form also rejects NaN, here and for u.
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    const float u = (wx * dy - wy * dx) / den;
    if (!(u >= 0.0f && u <= 1.0f)) return false;
    if (t >= *best) return false;
    const float len = std::sqrt(sx * sx + sy * sy);
    if (!(len > 0.0f)) return false;
    float normalX = sy / len, normalY = -sx / len;
    // The order of the end points decides which side the normal starts on, so it is flipped when
    // it points along the motion.
    if (normalX * dx + normalY * dy > 0.0f) {
        normalX = -normalX;
        normalY = -normalY;
    }
    *best = t;
    *nx = normalX;
    *ny = normalY;
    return true;
}

bool rayEllipseHit(float ox, float oy, float dx, float dy, float cx, float cy, float rx, float ry, float* best,
                   float* nx, float* ny) {
    if (!(rx > 0.0f) || !(ry > 0.0f)) return false;
    // Dividing by the radii turns the ellipse into a unit circle and leaves t unchanged; a, b and
    // c are then the quadratic for meeting that circle.
    const float px = (ox - cx) / rx, py = (oy - cy) / ry;
    const float qx = dx / rx, qy = dy / ry;
    const float a = qx * qx + qy * qy;
    if (!(a > 0.0f)) return false;
    const float b = 2.0f * (px * qx + py * qy);
    const float c = px * px + py * py - 1.0f;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return false;
    // The smaller root is where the motion enters. From inside it is negative, so no hit results.
    // For radius 1 at the origin, a start at x = -3 and a motion of 4 give a = 16, b = -24, c = 8
    // and t = 0.5, at x = -1.
    const float t = (-b - std::sqrt(disc)) / (2.0f * a);
    if (!(t >= 0.0f && t <= 1.0f && t < *best)) return false;
    *best = t;
    // The gradient of the ellipse's equation is perpendicular to the outline; the direction from
    // the centre would be so only for equal radii or on an axis.
    const float gx = (ox + t * dx - cx) / (rx * rx), gy = (oy + t * dy - cy) / (ry * ry);
    const float len = std::sqrt(gx * gx + gy * gy);
    *nx = gx / len;
    *ny = gy / len;
    return true;
}

namespace {

// Open chain of edges from point i to point i + 1, closed back to the first when asked.
void rayEdges(const vector<SDL_FPoint>& points, bool closed, float x, float y, float dx, float dy, float* best,
              float* nx, float* ny) {
    const size_t n = points.size();
    const size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) raySegmentHit(x, y, dx, dy, points[i], points[(i + 1) % n], best, nx, ny);
}

}  // namespace

bool Physics::Collider::rayCast(float x, float y, float dx, float dy, float* t, float* nx, float* ny) const {
    float best = 2.0f, normalX = 0.0f, normalY = 0.0f;
    switch (shape) {
        case RECTANGLE: {
            const AABB& b = bounds;
            // The border counts as inside, so a start resting on an edge gives no hit.
            if (b.minX <= x && x <= b.maxX && b.minY <= y && y <= b.maxY) return false;
            const SDL_FPoint corners[4] = {{b.minX, b.minY}, {b.maxX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}};
            for (int i = 0; i < 4; ++i)
                raySegmentHit(x, y, dx, dy, corners[i], corners[(i + 1) % 4], &best, &normalX, &normalY);
            break;
        }
        case CIRCLE: {
            const float ex = x - centerX, ey = y - centerY;
            if (ex * ex + ey * ey <= radius * radius) return false;
            rayEllipseHit(x, y, dx, dy, centerX, centerY, radius, radius, &best, &normalX, &normalY);
            break;
        }
        case ELLIPSE: {
            const float ex = x - centerX, ey = y - centerY;
            // Turned back by the collider's angle about its centre, so the axis-aligned test
            // applies.
            const float lx = cosAngle * ex + sinAngle * ey, ly = cosAngle * ey - sinAngle * ex;
            const float ux = lx / radiusX, uy = ly / radiusY;
            if (ux * ux + uy * uy <= 1.0f) return false;
            const float ldx = cosAngle * dx + sinAngle * dy, ldy = cosAngle * dy - sinAngle * dx;
            float localX = 0.0f, localY = 0.0f;
            // Only the normal is turned to the world again; the fraction is the same in both
            // frames.
            if (rayEllipseHit(lx, ly, ldx, ldy, 0.0f, 0.0f, radiusX, radiusY, &best, &localX, &localY)) {
                normalX = cosAngle * localX - sinAngle * localY;
                normalY = sinAngle * localX + cosAngle * localY;
            }
            break;
        }
        case POLYGON:
            if (pointInPolygon(points.data(), points.size(), x, y)) return false;
            rayEdges(points, true, x, y, dx, dy, &best, &normalX, &normalY);
            break;
        default:  // a segment has no inside and is hit from both sides
            // Needed before rayEdges, whose n - 1 would wrap round for an empty open chain.
            if (points.size() < 2) return false;
            rayEdges(points, false, x, y, dx, dy, &best, &normalX, &normalY);
            break;
    }
    if (!(best <= 1.0f)) return false;
    *t = best;
    *nx = normalX;
    *ny = normalY;
    return true;
}

}  // namespace Kestrova
