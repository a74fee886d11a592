#pragma once
// The rasters of the curved primitives. Each produces the same points and spans whatever the
// target, through a pen with point(x, y) and span(x1, x2, row).
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Kestrova {

// Four points mirrored around (x, y) at offsets h and v; a zero offset keeps the points
// from being produced twice.
template <class Pen>
void plotMirrored(Pen& pen, float x, float y, float h, float v) {
    if (v <= 0) {
        pen.point(x - h, y);
        if (h > 0) pen.point(x + h, y);
    } else if (h <= 0) {
        pen.point(x, y + v);
        pen.point(x, y - v);
    } else {
        pen.point(x - h, y + v);
        pen.point(x + h, y + v);
        pen.point(x - h, y - v);
        pen.point(x + h, y - v);
    }
}

// Walks the circle of the larger radius with Minsky's rotation and squeezes the other axis;
// both radii above 0. A step whose truncated pair repeats the previous diagonal point is
// skipped, so the 45-degree points are not produced twice.
template <class Pen>
void ellipseOutline(Pen& pen, float x, float y, float rx, float ry) {
    const bool wide = rx > ry;
    const float s = wide ? rx : ry;
    float u = 0, w = s;
    float previous1 = -999999.0f, previous2 = -999999.0f;
    for (;;) {
        const float first = wide ? w * ry / rx : w;
        const float second = wide ? u * ry / rx : u;
        const float kept = std::trunc(first);
        const bool repeated =
            kept == std::trunc(second) && (kept == std::trunc(previous1) || kept == std::trunc(previous2));
        if (!repeated) {
            if (wide) {
                plotMirrored(pen, x, y, u, first);
                plotMirrored(pen, x, y, w, second);
            } else {
                plotMirrored(pen, x, y, u * rx / ry, w);
                plotMirrored(pen, x, y, w * rx / ry, u);
            }
            previous1 = first;
            previous2 = second;
        }
        if (!(u < w)) break;
        u += w / s;
        w -= u / s;
    }
}

// Midpoint spans of a filled circle of whole radius `radius` (at least 1).
template <class Pen>
void filledCircleSpans(Pen& pen, float x, float y, int radius) {
    int i = radius, j = 0, d = 1 - radius, e = 5 - 2 * radius;
    while (j <= i) {
        if (j == 0) {
            pen.span(x - float(i), x + float(i), y);
        } else {
            pen.span(x - float(i), x + float(i), y + float(j));
            pen.span(x - float(i), x + float(i), y - float(j));
        }
        if (d < 0) {
            d += 2 * j + 3;
            e += 2;
        } else {
            if (j != i) {
                pen.span(x - float(j), x + float(j), y + float(i));
                pen.span(x - float(j), x + float(j), y - float(i));
            }
            d += e;
            e += 4;
            i -= 1;
        }
        j += 1;
    }
}

// An angle in degrees brought into [0, 360). A tiny negative angle that lands on 360 itself
// when 360 is added is the angle 0, so that it stays inside the eight octants.
inline float normalizedDegrees(float angle) {
    angle = std::fmod(angle, 360.0f);
    while (angle < 0) angle += 360.0f;
    return angle >= 360.0f ? 0.0f : angle;
}

// How far along the raster's minor axis an angle lies inside its octant, as a fraction of the radius.
inline double octantStop(float angle, int octant) {
    const double radians = double(angle) * std::numbers::pi / 180.0;
    switch (octant) {
        case 0:
        case 3: return std::sin(radians);
        case 1:
        case 6: return std::cos(radians);
        case 2:
        case 5: return -std::cos(radians);
        default: return -std::sin(radians);
    }
}

// Where an arc from `start` to `end` (degrees) begins and ends on the raster of any radius:
// the octants of both angles, how far into them each lies as a fraction of the radius, and the
// octants drawn from the first point on.
struct ArcPlan {
    int startOctant, endOctant;
    double startStop, endStop;
    unsigned mask;
};

inline ArcPlan planArc(float start, float end) {
    start = normalizedDegrees(start);
    end = normalizedDegrees(end);
    ArcPlan plan{int(start / 45), int(end / 45), 0, 0, 0};
    plan.startStop = octantStop(start, plan.startOctant);
    plan.endStop = octantStop(end, plan.endOctant);
    plan.mask = (plan.startOctant & 1) ? 1u << plan.startOctant : 0u;
    if (plan.startOctant == plan.endOctant) {
        plan.mask = end < start ? 255u : 0u;
    } else {
        for (int octant = (plan.startOctant + 1) % 8; octant != plan.endOctant; octant = (octant + 1) % 8)
            plan.mask |= 1u << octant;
        if ((plan.endOctant & 1) == 0) plan.mask |= 1u << plan.endOctant;
    }
    return plan;
}

// Octant midpoint arc over a float radius above 0, clockwise on the screen from the plan's
// start to its end (degrees from +x towards +y). Octant k is bit k of the mask; the bits of the
// start and end octants flip where the raster passes the start and end angles.
template <class Pen>
void arcOutline(Pen& pen, float x, float y, float radius, const ArcPlan& plan) {
    const int startOctant = plan.startOctant, endOctant = plan.endOctant;
    const int64_t stopStart = int64_t(std::round(radius * plan.startStop));
    const int64_t stopEnd = int64_t(std::round(radius * plan.endStop));
    unsigned mask = plan.mask;
    const auto on = [&mask](unsigned bits) { return (mask & bits) != 0; };

    float cx = 0, cy = radius, d = 1 - radius, dE = 3, dSE = 5 - 2 * radius;
    do {
        if (cx > 0) {
            if (on(1u << 2)) pen.point(x - cx, y + cy);
            if (on(1u << 1)) pen.point(x + cx, y + cy);
            if (on(1u << 5)) pen.point(x - cx, y - cy);
            if (on(1u << 6)) pen.point(x + cx, y - cy);
            if (cx != cy) {
                if (on(1u << 3)) pen.point(x - cy, y + cx);
                if (on(1u << 0)) pen.point(x + cy, y + cx);
                if (on(1u << 4)) pen.point(x - cy, y - cx);
                if (on(1u << 7)) pen.point(x + cy, y - cx);
            }
        } else {
            if (on(1u << 5 | 1u << 6)) pen.point(x, y - cy);
            if (on(1u << 1 | 1u << 2)) pen.point(x, y + cy);
            if (on(1u << 3 | 1u << 4)) pen.point(x - cy, y);
            if (on(1u << 0 | 1u << 7)) pen.point(x + cy, y);
        }
        if (stopStart == int64_t(cx)) mask ^= 1u << startOctant;
        if (stopEnd == int64_t(cx)) mask ^= 1u << endOctant;
        if (d < 0) {
            d += dE;
            dE += 2;
            dSE += 2;
        } else {
            d += dSE;
            dE += 2;
            dSE += 4;
            cy -= 1;
        }
        cx += 1;
    } while (cx <= cy);
}

template <class Pen>
void arcOutline(Pen& pen, float x, float y, float radius, float start, float end) {
    arcOutline(pen, x, y, radius, planArc(start, end));
}

// The midpoint spans of a rectangle with rounded corners of radius r (above 1), its top left
// corner at (left, top) and its size width x height. The band between the corners' rows is
// left to the caller, and so are the first and last rows (the straight parts of the top and
// bottom edges) when `withEdgeRows` is false.
template <class Pen>
void roundedRectSpans(Pen& pen, float left, float top, float width, float height, float r, bool withEdgeRows = true) {
    const float cx = left + r, cy = top + r;
    const float across = width - 2 * r - 1, down = height - 2 * r - 1;
    float b = r, c = 0, d = 1 - r, dE = 3, dSE = 5 - 2 * r;
    float lastB = -1, lastC = -1;
    do {
        if (b != lastB && !withEdgeRows && b == r) {
            lastB = b;
        } else if (b != lastB) {
            if (b > 0) {
                pen.span(cx - c, cx + c + across, cy + b + down);
                pen.span(cx - c, cx + c + across, cy - b);
            } else {
                pen.span(cx - c, cx + c + across, cy);
            }
            lastB = b;
        }
        if (c != lastC) {
            if (c != b) {
                if (c > 0) {
                    pen.span(cx - b, cx + b + across, cy - c);
                    pen.span(cx - b, cx + b + across, cy + c + down);
                } else {
                    pen.span(cx - b, cx + b + across, cy);
                }
            }
            lastC = c;
        }
        if (d < 0) {
            d += dE;
            dSE += 2;
        } else {
            d += dSE;
            dSE += 4;
            b -= 1;
        }
        dE += 2;
        c += 1;
    } while (b >= c);
}

}  // namespace Kestrova
