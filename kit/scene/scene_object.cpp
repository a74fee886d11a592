#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include "scene/scene_object_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

bool finite(float v) { return std::isfinite(v); }

}  // namespace

void SceneShapeData::calculateAABB(float x, float y, float w, float h) {
    if ((kind == SST_POLYGON || kind == SST_POLYLINE) && !points.empty()) {
        aabb = {x + points[0].x, y + points[0].y, x + points[0].x, y + points[0].y};
        for (const SDL_FPoint& p : points) {
            aabb.minX = std::min(aabb.minX, x + p.x);
            aabb.minY = std::min(aabb.minY, y + p.y);
            aabb.maxX = std::max(aabb.maxX, x + p.x);
            aabb.maxY = std::max(aabb.maxY, y + p.y);
        }
        return;
    }
    aabb = {x, y, x + w, y + h};
}

SceneObject::SceneObject() {
    objectPart = new (std::nothrow) PIMPL();
    if (!objectPart) fatalError("Out of memory for SceneObject allocation.");
}

SceneObject::~SceneObject() { delete objectPart; }

void SceneObject::initialize() { objectPart->initialized = true; }
void SceneObject::update(Scene*, SceneLayerContext&) {}
void SceneObject::render(Scene*, SceneLayerContext&) {}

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

// The box of the shape's local box (or points) turned about the object's pivot: its origin,
// or its bottom-left corner for a tile object.
void SceneObject::recalculateBounds() {
    PIMPL& o = *objectPart;
    SceneShapeData& shape = o.shape;
    const float angle = std::fmod(o.rotation, 360.0f);
    if (std::fabs(angle) < 0.0001f) {
        shape.calculateAABB(o.x, o.y, o.width, o.height);
        return;
    }
    const float radians = angle * 0.017453292f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float pivot = shape.kind == SST_TILE ? o.height : 0.0f;
    vector<SDL_FPoint> local;
    if ((shape.kind == SST_POLYGON || shape.kind == SST_POLYLINE) && !shape.points.empty()) {
        local = shape.points;
    } else {
        local = {{0.0f, 0.0f}, {o.width, 0.0f}, {o.width, o.height}, {0.0f, o.height}};
    }
    bool first = true;
    for (const SDL_FPoint& p : local) {
        const float wx = o.x + c * p.x - s * (p.y - pivot);
        const float wy = o.y + pivot + s * p.x + c * (p.y - pivot);
        if (first) {
            shape.aabb = {wx, wy, wx, wy};
            first = false;
        }
        shape.aabb.minX = std::min(shape.aabb.minX, wx);
        shape.aabb.minY = std::min(shape.aabb.minY, wy);
        shape.aabb.maxX = std::max(shape.aabb.maxX, wx);
        shape.aabb.maxY = std::max(shape.aabb.maxY, wy);
    }
}

bool SceneObject::containsPoint(float x, float y) const {
    const Physics::AABB& b = objectPart->shape.aabb;
    return b.minX <= x && x < b.maxX && b.minY <= y && y < b.maxY;
}

bool SceneObject::overlapsObject(const SceneObject* other, SDL_FRect* out) const {
    if (!other) return false;
    const Physics::AABB& a = objectPart->shape.aabb;
    const Physics::AABB& b = other->objectPart->shape.aabb;
    if (!(b.minX < a.maxX && a.minX < b.maxX && b.minY < a.maxY && a.minY < b.maxY)) return false;
    if (out) {
        const float x0 = std::max(a.minX, b.minX), y0 = std::max(a.minY, b.minY);
        *out = {x0, y0, std::min(a.maxX, b.maxX) - x0, std::min(a.maxY, b.maxY) - y0};
    }
    return true;
}

bool SceneObject::setName(const string& name) {
    if (objectPart->ownerLayer) return false;
    objectPart->name = name;
    return true;
}

bool SceneObject::setType(const string& type) {
    if (objectPart->ownerLayer || objectPart->initialized) return false;
    objectPart->type = type;
    return true;
}

void SceneObject::setVisible(bool visible) { objectPart->visible = visible; }

void SceneObject::setPosition(float x, float y, bool) {
    if (!finite(x) || !finite(y)) return;
    objectPart->x = x;
    objectPart->y = y;
    recalculateBounds();
}

bool SceneObject::setSize(float width, float height) {
    if (!finite(width) || !finite(height) || width < 0.0f || height < 0.0f) return false;
    PIMPL& o = *objectPart;
    if (o.shape.kind == SST_POINT && (width > 0.0f || height > 0.0f)) o.shape.kind = SST_RECTANGLE;
    o.width = width;
    o.height = height;
    recalculateBounds();
    return true;
}

bool SceneObject::setRotationDeg(float degrees) {
    if (!finite(degrees)) return false;
    objectPart->rotation = degrees;
    recalculateBounds();
    return true;
}

bool SceneObject::setShape(const SceneShapeData& shape) {
    PIMPL& o = *objectPart;
    if (shape.kind > SST_TILE) return false;
    if (shape.kind == SST_TILE && o.tileGid == 0) return false;
    const bool withPoints = shape.kind == SST_POLYGON || shape.kind == SST_POLYLINE;
    if (withPoints) {
        for (const SDL_FPoint& p : shape.points) {
            if (!finite(p.x) || !finite(p.y)) return false;
        }
    }
    o.shape.kind = shape.kind;
    if (withPoints) {
        o.shape.points = shape.points;
    } else {
        o.shape.points.clear();
    }
    if (shape.kind == SST_POINT) o.width = o.height = 0.0f;
    recalculateBounds();
    return true;
}

}  // namespace Kestrova
