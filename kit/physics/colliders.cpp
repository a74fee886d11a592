// Adding, removing and moving the colliders of a set.
#include <algorithm>
#include <cmath>
#include <utility>

#include "physics/collision_grid.h"
#include "physics/degrees.h"
#include "physics/physics_errors.h"
#include "physics/physics_pimpl.h"

namespace Kestrova {

namespace {

using Collider = Physics::Collider;
using AABB = Physics::AABB;

// Each shape function below checks its input and fills a local Collider, and addCollider alone
// allocates it, numbers it and files it, so a rejected shape never touches the set. From then on
// the set owns the collider through raw pointers held in `colliders`, `collidersById` and the
// grid, and these must change together.
constexpr uint32_t kLastColliderId = 2147483646;
constexpr int kLastSlot = 2147483647;

bool finite(float v) { return std::isfinite(v); }

// Gives the shape checked by the caller an id and a slot, and files it. The set is left as
// it was when this fails.
int addCollider(Physics::CollisionSet* set, Collider&& shape) {
    if (!set) return PhysicsError::NO_SET;
    // Both limits are tested before anything is changed, so running out of ids or slots leaves the
    // set intact. A full slot counter matters only while no freed slot is waiting.
    if (set->nextColliderId < 1 || set->nextColliderId > kLastColliderId) return PhysicsError::IDS_EXHAUSTED;
    if (set->freeSlots.empty() && set->slotCounter == kLastSlot) return PhysicsError::SLOTS_EXHAUSTED;
    Collider* collider = new (std::nothrow) Collider(std::move(shape));
    if (!collider) return PhysicsError::NO_MEMORY;
    // Ids only count up and are not given out again after a removal, so an old id cannot come to
    // mean a newer collider. Slots are reused instead, the last one freed first: after slots 0, 1
    // and 2 are taken and 1 is freed, the next collider gets 1 and the one after it 3.
    collider->id = int(set->nextColliderId++);
    if (set->freeSlots.empty()) {
        collider->slot = set->slotCounter++;
    } else {
        collider->slot = set->freeSlots.back();
        set->freeSlots.pop_back();
    }
    set->collidersById[collider->id] = collider;
    set->colliders.push_back(collider);
    // The grid files by `bounds`, which the shape functions must therefore have set already.
    enterGrid(*set, collider);
    return collider->id;
}

}  // namespace

int Physics::addColliderRectangle(int set, float x, float y, float w, float h) {
    Physics::CollisionSet* target = partOf<PIMPL>(*this).find(set);
    if (!target) return PhysicsError::NO_SET;
    // The far corner is checked as well, because two finite floats can add up to infinity.
    if (!finite(x) || !finite(y) || !finite(w) || !finite(h) || !(w > 0.0f) || !(h > 0.0f) || !finite(x + w) ||
        !finite(y + h))
        return PhysicsError::BAD_ARGUMENT;
    Collider shape;
    shape.shape = Collider::RECTANGLE;
    shape.bounds = {x, y, x + w, y + h};
    return addCollider(target, std::move(shape));
}

int Physics::addColliderCircle(int set, float cx, float cy, float r) {
    Physics::CollisionSet* target = partOf<PIMPL>(*this).find(set);
    if (!target) return PhysicsError::NO_SET;
    if (!finite(cx) || !finite(cy) || !finite(r) || !(r > 0.0f) || !finite(cx - r) || !finite(cx + r) ||
        !finite(cy - r) || !finite(cy + r))
        return PhysicsError::BAD_ARGUMENT;
    Collider shape;
    shape.shape = Collider::CIRCLE;
    shape.bounds = {cx - r, cy - r, cx + r, cy + r};
    shape.centerX = cx;
    shape.centerY = cy;
    shape.radius = r;
    return addCollider(target, std::move(shape));
}

int Physics::addColliderEllipse(int set, float cx, float cy, float rx, float ry, float rotationDeg) {
    Physics::CollisionSet* target = partOf<PIMPL>(*this).find(set);
    if (!target) return PhysicsError::NO_SET;
    if (!finite(cx) || !finite(cy) || !finite(rx) || !finite(ry) || !finite(rotationDeg) || !(rx > 0.0f) ||
        !(ry > 0.0f))
        return PhysicsError::BAD_ARGUMENT;
    // Whole turns are dropped before the conversion, so 450 degrees is handled as 90 and large
    // angles keep their precision in cos and sin.
    const float angle = std::fmod(rotationDeg, 360.0f) * kDegreesToRadians;
    const float c = std::cos(angle), s = std::sin(angle);
    if (!finite(c) || !finite(s)) return PhysicsError::NOT_FINITE;
    // Half extents of the rotated ellipse's tight box. With rx 3, ry 1 and 90 degrees, c is about
    // 0 and s is 1, so hx is about 1 and hy about 3.
    const float hx = std::sqrt(ry * ry * s * s + rx * rx * c * c);
    const float hy = std::sqrt(ry * ry * c * c + rx * rx * s * s);
    const AABB bounds{cx - hx, cy - hy, cx + hx, cy + hy};
    // Radii whose squares overflow a float give infinite or NaN extents, and these end here.
    if (!isValidAABB(bounds)) return PhysicsError::DEGENERATE;
    Collider shape;
    shape.shape = Collider::ELLIPSE;
    shape.bounds = bounds;
    shape.centerX = cx;
    shape.centerY = cy;
    shape.radiusX = rx;
    shape.radiusY = ry;
    shape.cosAngle = c;
    shape.sinAngle = s;
    return addCollider(target, std::move(shape));
}

int Physics::addColliderSegment(int set, float x1, float y1, float x2, float y2) {
    Physics::CollisionSet* target = partOf<PIMPL>(*this).find(set);
    if (!target) return PhysicsError::NO_SET;
    // A segment needs two different ends, but it may be level or upright: its box then has zero
    // height or width, which the grid still accepts.
    if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2) || (x1 == x2 && y1 == y2))
        return PhysicsError::BAD_ARGUMENT;
    Collider shape;
    shape.shape = Collider::SEGMENT;
    shape.points = {SDL_FPoint{x1, y1}, SDL_FPoint{x2, y2}};
    shape.bounds = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return addCollider(target, std::move(shape));
}

int Physics::addColliderPolygon(int set, const float* xs, const float* ys, int count) {
    Physics::CollisionSet* target = partOf<PIMPL>(*this).find(set);
    if (!target) return PhysicsError::NO_SET;
    if (!xs || !ys || count < 3 || count > 4096) return PhysicsError::BAD_ARGUMENT;
    Collider shape;
    shape.shape = Collider::POLYGON;
    shape.points.reserve(size_t(count));
    // Seeding the box with the first point lets min and max work from real coordinates. That point
    // is checked for NaN and infinity on the first pass of the loop, like the others.
    AABB bounds{xs[0], ys[0], xs[0], ys[0]};
    for (int i = 0; i < count; ++i) {
        if (!finite(xs[i]) || !finite(ys[i])) return PhysicsError::NOT_FINITE;
        shape.points.push_back(SDL_FPoint{xs[i], ys[i]});
        bounds = {std::min(bounds.minX, xs[i]), std::min(bounds.minY, ys[i]), std::max(bounds.maxX, xs[i]),
                  std::max(bounds.maxY, ys[i])};
    }
    // Points that all share one x or one y enclose no area.
    if (bounds.maxX - bounds.minX == 0.0f || bounds.maxY - bounds.minY == 0.0f) return PhysicsError::DEGENERATE;
    shape.bounds = bounds;
    return addCollider(target, std::move(shape));
}

int Physics::removeCollider(int set, int id) {
    Physics::CollisionSet* target = partOf<PIMPL>(*this).find(set);
    if (!target) return PhysicsError::NO_SET;
    if (id <= 0) return PhysicsError::BAD_ARGUMENT;
    const auto found = target->collidersById.find(id);
    if (found == target->collidersById.end()) return PhysicsError::NO_COLLIDER;
    Collider* collider = found->second;
    // Must come before the delete, since the cells or the oversize list still hold this pointer.
    leaveGrid(*target, collider);
    // The search is linear, and erasing keeps the remaining colliders in the order they were
    // added. The result needs no check because a collider found by id is also in this list.
    target->colliders.erase(std::find(target->colliders.begin(), target->colliders.end(), collider));
    target->collidersById.erase(found);
    target->freeSlots.push_back(collider->slot);
    delete collider;
    return 0;
}

int Physics::translateCollider(int set, int id, float dx, float dy) {
    Physics::CollisionSet* target = partOf<PIMPL>(*this).find(set);
    if (!target) return PhysicsError::NO_SET;
    if (id <= 0 || !finite(dx) || !finite(dy)) return PhysicsError::BAD_ARGUMENT;
    const auto found = target->collidersById.find(id);
    if (found == target->collidersById.end()) return PhysicsError::NO_COLLIDER;
    Collider* collider = found->second;
    const AABB& b = collider->bounds;
    // The moved box is worked out and checked before anything is altered, so a move that overflows
    // leaves the collider where it was, still filed.
    const AABB moved{b.minX + dx, b.minY + dy, b.maxX + dx, b.maxY + dy};
    if (!finite(moved.minX) || !finite(moved.minY) || !finite(moved.maxX) || !finite(moved.maxY))
        return PhysicsError::NOT_FINITE;
    // Order matters here: leaveGrid finds the old cells through `cellKeys` and does not empty that
    // list, while enterGrid appends to it. Without the clear in between, the old keys would pile
    // up beside the new ones. The id and slot survive the move.
    leaveGrid(*target, collider);
    collider->bounds = moved;
    collider->centerX += dx;
    collider->centerY += dy;
    for (SDL_FPoint& point : collider->points) {
        point.x += dx;
        point.y += dy;
    }
    collider->cellKeys.clear();
    enterGrid(*target, collider);
    return 0;
}

}  // namespace Kestrova
