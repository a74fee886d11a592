// Shapes given in a scene object's local coordinates: the point test and their world box.
#include <Kestrova/Physics.h>
#include <Kestrova/SceneObject.h>

#include <algorithm>
#include <cmath>

#include "physics/object_shapes.h"
#include "physics/shape_geometry.h"

namespace Kestrova {

namespace {

// Builds a shape's world box in two steps. shapeLocalBox settles the box in local coordinates,
// then computeObjectShapeAABB carries that box or the shape's points through the owner's transform
// and gathers the results with includeInBox. The caller keeps the empty flag between calls, and it
// has to start true, or the box's initial zeros would count as a point. An ellipse needs no
// gathering, as its extents follow from its radii and angle.
bool inverted(const Physics::AABB& box) { return box.minX > box.maxX || box.minY > box.maxY; }

}  // namespace

void includeInBox(Physics::AABB& box, bool& empty, SDL_FPoint p) {
    if (empty) {
        box = {p.x, p.y, p.x, p.y};
        empty = false;
        return;
    }
    box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x), std::max(box.maxY, p.y)};
}

Physics::AABB paddedBox(const Physics::AABB& box, float by) {
    return {std::nextafter(box.minX - by, -INFINITY), std::nextafter(box.minY - by, -INFINITY),
            std::nextafter(box.maxX + by, INFINITY), std::nextafter(box.maxY + by, INFINITY)};
}

Physics::AABB shapeLocalBox(const SceneShapeData& shape) {
    if (!inverted(shape.aabb)) return shape.aabb;
    Physics::AABB box{};
    bool empty = true;
    for (const SDL_FPoint& p : shape.points) includeInBox(box, empty, p);
    return empty || inverted(box) ? Physics::AABB{} : box;
}

ShapeTransform objectShapeTransform(const SceneObject& object) {
    return makeShapeTransform(object.getX(), object.getY(), object.getHeight(), object.getShape().kind,
                              object.getRotationDeg());
}

bool shapeContainsLocalPoint(const SceneShapeData& shape, float minX, float minY, float maxX, float maxY, float px,
                             float py) {
    return localShapeContains(shape.kind, shape.points.data(), shape.points.size(), minX, minY, maxX, maxY, px, py);
}

Physics::AABB computeObjectShapeAABB(const SceneObject* owner, const SceneShapeData& shape) {
    if (!owner) return {};
    const Physics::AABB local = shapeLocalBox(shape);
    // The pivot depends on the owner's own kind, not on `shape`, so a different shape tested on a
    // tile object turns about the same point as the tile.
    const ShapeTransform t = objectShapeTransform(*owner);

    if (shape.kind == SST_ELLIPSE) {
        const float rx = (local.maxX - local.minX) / 2.0f, ry = (local.maxY - local.minY) / 2.0f;
        const SDL_FPoint c = shapeLocalToWorld(t, (local.minX + local.maxX) / 2.0f, (local.minY + local.maxY) / 2.0f);
        // Half extents of a turned ellipse. Radii 4 and 2 at 90 degrees give about hx = 2 and hy =
        // 4.
        const float hx = std::sqrt(rx * rx * t.cosA * t.cosA + ry * ry * t.sinA * t.sinA);
        const float hy = std::sqrt(rx * rx * t.sinA * t.sinA + ry * ry * t.cosA * t.cosA);
        return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
    }

    Physics::AABB box{};
    bool empty = true;
    // Turned points give a tighter box than the turned corners of the local box; a polygon or
    // polyline without points falls back to the corners.
    const bool byPoints = (shape.kind == SST_POLYGON || shape.kind == SST_POLYLINE) && !shape.points.empty();
    if (byPoints) {
        for (const SDL_FPoint& p : shape.points) includeInBox(box, empty, shapeLocalToWorld(t, p.x, p.y));
    } else {
        const SDL_FPoint corners[4] = {
            {local.minX, local.minY}, {local.maxX, local.minY}, {local.maxX, local.maxY}, {local.minX, local.maxY}};
        for (const SDL_FPoint& p : corners) includeInBox(box, empty, shapeLocalToWorld(t, p.x, p.y));
    }
    // Written as a negation so that NaN, which fails both comparisons, also ends here and yields
    // an empty box at the object's position.
    if (!(box.minX <= box.maxX && box.minY <= box.maxY)) return {t.x, t.y, t.x, t.y};
    if (shape.kind == SST_POINT) return paddedBox(box, 0.001f);
    // 2 is the distance within which nearPolyline still counts a point as on the chain; with fewer
    // than two points it accepts none, so nothing is padded.
    if (shape.kind == SST_POLYLINE && shape.points.size() >= 2) return paddedBox(box, 2.0f);
    return box;
}

}  // namespace Kestrova
