// Scene objects: geometry, the setters that keep the owning layer's grid and particle
// colliders in step, portals, and the default drawing.
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Scene.h>

#include "particles/object_emitters.h"
#include "physics/object_shapes.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

// A million objects come from the allocator's 512-byte class; one byte more doubles them.
static_assert(sizeof(SceneObject::PIMPL) <= 512);

namespace {

bool finite(float v) { return std::isfinite(v); }

// Tells an outline that can be walked point by point from a polygon or polyline still without
// points, which is treated as a bare position.
bool hasPoints(const SceneShapeData& shape) {
    return (shape.kind == SST_POLYGON || shape.kind == SST_POLYLINE) && !shape.points.empty();
}

// Applies a geometry change; for an object in a layer the change, the box and the grid move
// happen under the layer's lock, so that queries from other threads never see half of it.
template <typename Change>
void changeGeometry(SceneObject& object, SceneObject::PIMPL& o, bool isMove, Change change) {
    // An object outside a layer has no grid entry to move, so no lock is taken.
    SceneLayerObject* owner = o.ownerLayer;
    if (!owner) {
        change();
        object.recalculateBounds();
        return;
    }
    SceneLayerObject::PIMPL& layer = SceneAccess::objects(*owner);
    ActiveOperationGuard guard(layer);
    // When the guard is not entered, the object still gets its new geometry and box, but without
    // the layer's lock and without being refiled.
    if (!guard.entered()) {
        change();
        object.recalculateBounds();
        return;
    }
    LayerLock hold(layer);
    // The old position and box are read under the lock and before the change, because refileObject
    // needs both to find where the object was and how far it went: x from 10 to 14 hands it a step
    // of 4. Size, rotation and shape changes hand it a step of 0.
    const float oldX = o.x, oldY = o.y;
    const Physics::AABB before = o.shape.aabb;
    change();
    object.recalculateBounds();
    layer.refileObject(&object, before, isMove, o.x - oldX, o.y - oldY);
}

}  // namespace

// The box without rotation. Points are offsets from the object's position, so with the object at
// (10, 20) the point (-3, 5) counts as (7, 25).
void SceneShapeData::calculateAABB(float x, float y, float w, float h) {
    if (hasPoints(*this)) {
        bool first = true;
        for (const SDL_FPoint& p : points) includeInBox(aabb, first, {x + p.x, y + p.y});
        return;
    }
    if (kind == SST_POINT || kind == SST_POLYGON || kind == SST_POLYLINE) {
        aabb = {x, y, x, y};
        return;
    }
    aabb = {x, y, x + w, y + h};
}

SceneObject::SceneObject() {
    objectPart = new (std::nothrow) PIMPL();
    if (!objectPart) fatalError("Out of memory for SceneObject allocation.");
}

SceneObject::~SceneObject() {
    // The particle manager is reached through Main, so an object that outlives the framework's
    // initialised state skips closing its emitters.
    if (objectPart->emitterId > 0 && Main::isInit()) {
        closeObjectEmitters(Main::instance().particleMgr(), this);
    }
    delete objectPart;
}

float SceneObject::getX() const { return objectPart->x; }
float SceneObject::getY() const { return objectPart->y; }
float SceneObject::getWidth() const { return objectPart->width; }
float SceneObject::getHeight() const { return objectPart->height; }
float SceneObject::getRotationDeg() const { return objectPart->rotation; }
int SceneObject::getID() const { return objectPart->id; }
const string& SceneObject::getName() const { return objectPart->name; }
const string& SceneObject::getType() const { return objectPart->type; }
const SceneShapeData& SceneObject::getShape() const { return objectPart->shape; }
bool SceneObject::isVisible() const { return objectPart->visible; }
bool SceneObject::isPendingDestruction() const { return objectPart->pendingDestruction; }
// False for an object of another type, whatever its flag says.
bool SceneObject::isPortalClosed() const { return objectPart->type == "ZovPortal" && objectPart->portalClosed; }

// Brings the box in line with position, size, rotation and shape, and must run after each change
// to them, as the grid and the hit tests rely on the box. When rotated, the outline's points or
// the four corners are turned into world space and the box is drawn around them: a 4 x 2 rectangle
// turned by 90 degrees gets a box 2 wide and 4 high.
void SceneObject::recalculateBounds() {
    PIMPL& o = *objectPart;
    SceneShapeData& shape = o.shape;
    const ShapeTransform t = makeShapeTransform(o.x, o.y, o.height, shape.kind, o.rotation);
    if (!t.rotated) {
        shape.calculateAABB(o.x, o.y, o.width, o.height);
    } else if (shape.kind == SST_POINT || ((shape.kind == SST_POLYGON || shape.kind == SST_POLYLINE) && shape.points.empty())) {
        shape.aabb = {o.x, o.y, o.x, o.y};
    } else {
        bool first = true;
        if (hasPoints(shape)) {
            for (const SDL_FPoint& p : shape.points) includeInBox(shape.aabb, first, shapeLocalToWorld(t, p.x, p.y));
        } else {
            const SDL_FPoint corners[4] = {{0.0f, 0.0f}, {o.width, 0.0f}, {o.width, o.height}, {0.0f, o.height}};
            for (const SDL_FPoint& p : corners) includeInBox(shape.aabb, first, shapeLocalToWorld(t, p.x, p.y));
        }
    }
    // Points and polylines have no area; their boxes are widened so that the grid and the
    // overlap tests still find them.
    if (shape.kind == SST_POINT) shape.aabb = paddedBox(shape.aabb, 0.001f);
    if (shape.kind == SST_POLYLINE && shape.points.size() >= 2) shape.aabb = paddedBox(shape.aabb, 2.0f);
    // Particle objects get a box at least 1 unit wide and high, grown evenly about its centre: 10
    // to 10.4 becomes 9.7 to 10.7. This follows the padding above, so a padded point is widened
    // too.
    if (o.type == "ZovParticle") {
        Physics::AABB& b = shape.aabb;
        if (b.maxX - b.minX < 1.0f) {
            const float centre = (b.minX + b.maxX) / 2.0f;
            b.minX = centre - 0.5f;
            b.maxX = centre + 0.5f;
        }
        if (b.maxY - b.minY < 1.0f) {
            const float centre = (b.minY + b.maxY) / 2.0f;
            b.minY = centre - 0.5f;
            b.maxY = centre + 0.5f;
        }
    }
}

// The box rejects distant points cheaply. For the rest the point is turned into the shape's own
// space, so the exact test works on an unrotated shape with its origin at (0, 0).
bool SceneObject::containsPoint(float x, float y) const {
    const PIMPL& o = *objectPart;
    if (!Physics::containsPoint(o.shape.aabb, x, y)) return false;
    const ShapeTransform t = makeShapeTransform(o.x, o.y, o.height, o.shape.kind, o.rotation);
    const SDL_FPoint local = worldToShapeLocal(t, x, y);
    return shapeContainsLocalPoint(o.shape, 0.0f, 0.0f, o.width, o.height, local.x, local.y);
}

// Compares the boxes only, so two rotated or many-sided shapes can count as overlapping while
// their outlines stay apart.
bool SceneObject::overlapsObject(const SceneObject* other, SDL_FRect* out) const {
    if (!other) return false;
    return Physics::overlapsAABB(objectPart->shape.aabb, other->objectPart->shape.aabb, out);
}

bool SceneObject::setName(const string& name) {
    if (objectPart->ownerLayer) return false;
    objectPart->name = name;
    return true;
}

bool SceneObject::setType(const string& type) {
    if (objectPart->ownerLayer || objectPart->initialized) return false;
    objectPart->type = type;
    objectPart->refreshCachedProperties();
    return true;
}

void SceneObject::setVisible(bool visible) { objectPart->visible = visible; }

void SceneObject::setPosition(float x, float y, bool resetInterpolation) {
    // NaN and infinity are dropped without a word to the caller, leaving the object where it was.
    if (!finite(x) || !finite(y)) return;
    PIMPL& o = *objectPart;
    changeGeometry(*this, o, true, [&o, x, y] {
        o.x = x;
        o.y = y;
    });
    // Has to follow the change, so that it works from the new position.
    if (resetInterpolation) keepPreviousGeometry(o);
}

bool SceneObject::setSize(float width, float height) {
    if (!finite(width) || !finite(height) || width < 0.0f || height < 0.0f) return false;
    PIMPL& o = *objectPart;
    changeGeometry(*this, o, false, [&o, width, height] {
        // A point given any extent turns into a rectangle, since a point's box ignores width and
        // height. Setting 16 x 0 is enough; 0 x 0 leaves it a point.
        if (o.shape.kind == SST_POINT && (width > 0.0f || height > 0.0f)) o.shape.kind = SST_RECTANGLE;
        o.width = width;
        o.height = height;
    });
    return true;
}

bool SceneObject::setRotationDeg(float degrees) {
    if (!finite(degrees)) return false;
    PIMPL& o = *objectPart;
    // The angle is stored as given, not wrapped: 450 stays 450.
    changeGeometry(*this, o, false, [&o, degrees] { o.rotation = degrees; });
    return true;
}

bool SceneObject::setShape(const SceneShapeData& shape) {
    PIMPL& o = *objectPart;
    if (shape.kind > SST_TILE) return false;
    // A tile shape needs a tile to show, so an object without a tile gid cannot take it.
    if (shape.kind == SST_TILE && o.tileGid == 0) return false;
    const bool withPoints = shape.kind == SST_POLYGON || shape.kind == SST_POLYLINE;
    // All points are tested before anything is changed, so a refused shape leaves the object as it
    // was. An empty list passes and gives a box at the object's position.
    if (withPoints)
        for (const SDL_FPoint& p : shape.points)
            if (!finite(p.x) || !finite(p.y)) return false;
    // Only the kind and the points are taken over; the caller's box is ignored, as the object's
    // own is worked out afresh.
    changeGeometry(*this, o, false, [&o, &shape, withPoints] {
        o.shape.kind = shape.kind;
        if (withPoints) {
            o.shape.points = shape.points;
        } else {
            o.shape.points.clear();
        }
        // Keeps the rule that a point has no size, the counterpart of setSize turning a sized
        // point into a rectangle.
        if (shape.kind == SST_POINT) o.width = o.height = 0.0f;
    });
    return true;
}

bool SceneObject::setPortalClosed(bool closed) {
    PIMPL& o = *objectPart;
    if (o.type != "ZovPortal") return false;
    const bool changed = o.portalClosed != closed;
    o.portalClosed = closed;
    // The property is kept in step with the flag, so both tell the same state.
    o.properties["zovscn_portal_closed"] = closed ? "true" : "false";
    // The layer's particle set is marked only when the state really changed and this portal blocks
    // particles; setting the same state again costs no rebuild.
    if (changed && o.blocksParticles && o.ownerLayer) SceneAccess::objects(*o.ownerLayer).markParticleSetDirty();
    return true;
}

void SceneObject::render(Scene* scene, SceneLayerContext& context) {
    PIMPL& o = *objectPart;
    if (o.type == "ZovParticle") {
        if (o.emitterId <= 0 || !scene || !scene->isEffectsEnabled()) return;
        const SceneLayerResults& drawn = context.layerResults;
        float localX = 0.0f, localY = 0.0f;
        // A following emitter is shifted by the gap between where the object is drawn and where it
        // stands: standing at x 100 and drawn at 97.5 gives -2.5. The drawn position counts only
        // if the context holds it for this very object; otherwise the shift stays 0.
        if (o.followEmitter && drawn.objectTransformValid && drawn.currentObject == this) {
            localX = drawn.objectX - o.x;
            localY = drawn.objectY - o.y;
        }
        renderObjectEmitters(Main::instance().particleMgr(), this, context.targetId,
                             float(context.viewport.x) - context.originX, float(context.viewport.y) - context.originY,
                             localX, localY);
        // Particle objects end here and are not drawn as tiles, even with a tile gid.
        return;
    }
    if (o.tileGid != 0) renderTileObject(*this, scene, context);
}

}  // namespace Kestrova
