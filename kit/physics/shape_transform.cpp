// Placing a scene object's local shape in the world, and back.
#include <Kestrova/Physics.h>
#include <Kestrova/SceneObject.h>

#include <cmath>

#include "physics/degrees.h"

namespace Kestrova {

// Describes an object's placement as a position, a rotation and a pivot height, and carries points
// through it both ways. The pivot is the local point (0, height) for a tile and the local origin
// otherwise. An angle within 0.0001 degrees of zero, after whole turns are dropped, counts as
// unrotated, and both conversions then only shift.
ShapeTransform makeShapeTransform(float x, float y, float height, uint32_t shapeKind, float rotationDeg) {
    const float angle = std::fmod(rotationDeg, 360.0f);
    ShapeTransform transform{x, y, 1.0f, 0.0f, shapeKind == SST_TILE ? height : 0.0f, false};
    transform.rotated = std::fabs(angle) >= 0.0001f;
    if (transform.rotated) {
        transform.cosA = std::cos(angle * kDegreesToRadians);
        transform.sinA = std::sin(angle * kDegreesToRadians);
    }
    return transform;
}

SDL_FPoint worldToShapeLocal(const ShapeTransform& t, float wx, float wy) {
    const float dx = wx - t.x, dy = wy - t.y;
    if (!t.rotated) return {dx, dy};
    const float fromPivot = dy - t.pivotY;
    return {t.cosA * dx + t.sinA * fromPivot, t.pivotY + t.cosA * fromPivot - t.sinA * dx};
}

SDL_FPoint shapeLocalToWorld(const ShapeTransform& t, float lx, float ly) {
    if (!t.rotated) return {t.x + lx, t.y + ly};
    const float fromPivot = ly - t.pivotY;
    // For a tile of height 16 at (100, 100) turned by 90 degrees, local (0, 0) lands on (116,
    // 116), while the pivot (0, 16) stays at (100, 116).
    return {t.x + t.cosA * lx - t.sinA * fromPivot, t.y + t.sinA * lx + t.pivotY + t.cosA * fromPivot};
}

}  // namespace Kestrova
