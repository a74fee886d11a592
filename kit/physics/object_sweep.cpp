// A moving point against one scene object's shape, worked out in the object's own frame.
#include <Kestrova/Physics.h>
#include <Kestrova/SceneObject.h>

#include <cmath>

#include "physics/object_shapes.h"
#include "physics/ray_hits.h"
#include "physics/shape_geometry.h"

namespace Kestrova {

namespace {

// Finds where a moving point first meets an object's outline by turning the motion into the
// object's frame, where rectangles and ellipses lie along the axes. LocalRay carries the start,
// the motion and the nearest hit so far, which the ray functions update in place. Turning keeps
// lengths, so the local fraction also holds in the world and only the normal is turned back.
struct LocalRay {
    float x, y, dx, dy;
    float best = 2.0f, nx = 0.0f, ny = 0.0f;

    void edges(const SDL_FPoint* points, size_t count, bool closed) {
        // An open chain must have a point, as count - 1 would wrap round at zero; the polyline
        // case asks for two.
        const size_t n = closed ? count : count - 1;
        for (size_t i = 0; i < n; ++i) raySegmentHit(x, y, dx, dy, points[i], points[(i + 1) % count], &best, &nx, &ny);
    }
};

}  // namespace

bool Physics::sweepPointOnObject(const SceneObject* object, float x, float y, float dx, float dy,
                                 PhysicsSweepHit* hit) {
    if (!object || !hit || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(dx) || !std::isfinite(dy) ||
        (dx == 0.0f && dy == 0.0f) || object->containsPoint(x, y))
        return false;
    const ShapeTransform t = objectShapeTransform(*object);
    const SDL_FPoint start = worldToShapeLocal(t, x, y);
    // A direction is only turned, with no position or pivot: at 90 degrees the motion (10, 0)
    // becomes (0, -10).
    LocalRay ray{start.x, start.y, t.cosA * dx + t.sinA * dy, t.cosA * dy - t.sinA * dx};
    const float w = object->getWidth(), h = object->getHeight();
    const SceneShapeData& shape = object->getShape();
    switch (shape.kind) {
        case SST_RECTANGLE:
        case SST_TILE: {
            const SDL_FPoint corners[4] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
            ray.edges(corners, 4, true);
            break;
        }
        case SST_ELLIPSE:
            rayEllipseHit(ray.x, ray.y, ray.dx, ray.dy, w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f, &ray.best, &ray.nx,
                          &ray.ny);
            break;
        case SST_POINT:
            // A lone point has no outline to cross, so a circle of radius 0.5 about the local
            // origin takes its place.
            rayEllipseHit(ray.x, ray.y, ray.dx, ray.dy, 0.0f, 0.0f, 0.5f, 0.5f, &ray.best, &ray.nx, &ray.ny);
            break;
        case SST_POLYGON:
            if (shape.points.empty()) return false;
            ray.edges(shape.points.data(), shape.points.size(), true);
            break;
        case SST_POLYLINE:
            if (shape.points.size() < 2) return false;
            ray.edges(shape.points.data(), shape.points.size(), false);
            break;
        default:
            return false;
    }
    // Without a hit, best is still 2.
    if (!(ray.best <= 1.0f)) return false;
    *hit = {0, 0, x + ray.best * dx, y + ray.best * dy, t.cosA * ray.nx - t.sinA * ray.ny,
            t.sinA * ray.nx + t.cosA * ray.ny, ray.best};
    return true;
}

}  // namespace Kestrova
