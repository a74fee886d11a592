// Overlap tests between scene objects and trigger shapes: boxes first, then samples at the
// pixel centres of the boxes' intersection.
#include <Kestrova/Physics.h>
#include <Kestrova/SceneObject.h>

#include <cmath>

#include "physics/object_shapes.h"

namespace Kestrova {

namespace {

// True at the first pixel centre of the region, rows outer, that `accepts` takes.
template <class Accepts>
bool anySample(const SDL_FRect& region, Accepts accepts) {
    // Doubles keep the step of 1 exact at coordinates where a float could no longer count by ones.
    // A region from x 0.5 to 2.25 is sampled at 0.5, 1.5 and 2.5, so a sample may lie just outside
    // the region and `accepts` has to test the shapes themselves.
    const double rowEnd = std::ceil(double(region.y) + double(region.h));
    const double columnEnd = std::ceil(double(region.x) + double(region.w));
    for (double i = std::floor(region.y); i < rowEnd; ++i)
        for (double j = std::floor(region.x); j < columnEnd; ++j)
            if (accepts(float(j + 0.5), float(i + 0.5))) return true;
    return false;
}

}  // namespace

bool Physics::containsObjectPoint(const SceneObject* object, float x, float y) {
    return object && object->containsPoint(x, y);
}

bool Physics::overlapsObjectAABB(const SceneObject* a, const SceneObject* b, SDL_FRect* out) {
    return a && b && overlapsAABB(a->getShape().aabb, b->getShape().aabb, out);
}

bool Physics::overlapsObject(const SceneObject* a, const SceneObject* b, ePhysicsCollisionMode mode, SDL_FRect* out) {
    if (!a || !b) return false;
    SDL_FRect region{};
    if (!overlapsAABB(a->getShape().aabb, b->getShape().aabb, &region)) return false;
    // Filled as soon as the boxes meet, so it can be written even when the samples then find no
    // contact and the result is false. It holds the intersection of the boxes, not the area where
    // the shapes touch.
    if (out) *out = region;
    if (mode == PCM_BOX) return true;
    // One pixel centre inside both objects is enough; contact that falls between pixel centres is
    // not seen.
    return anySample(region, [a, b](float x, float y) { return a->containsPoint(x, y) && b->containsPoint(x, y); });
}

bool Physics::overlapsObjectTrigger(const SceneObject* owner, const SceneShapeData& trigger, const SceneObject* other,
                                    ePhysicsCollisionMode mode, SDL_FRect* out) {
    if (!owner || !other) return false;
    // Computes the trigger's world box for the owner, then leaves the test to the function below,
    // which callers that already have the box can use directly.
    return overlapsTriggerShapeObject(owner, trigger, computeObjectShapeAABB(owner, trigger), other, mode, out);
}

bool overlapsTriggerShapeObject(const SceneObject* owner, const SceneShapeData& trigger,
                                const Physics::AABB& triggerWorldBox, const SceneObject* other,
                                ePhysicsCollisionMode mode, SDL_FRect* out) {
    if (!owner || !other) return false;
    SDL_FRect region{};
    // Samples are taken only inside this box, so it must match the trigger at the owner's present
    // transform, or real contact could be missed.
    if (!Physics::overlapsAABB(triggerWorldBox, other->getShape().aabb, &region)) return false;
    if (out) *out = region;
    if (mode == PCM_BOX) return true;
    // The transform and local box are the same for every sample, so they are worked out once
    // before the loop.
    const ShapeTransform transform = objectShapeTransform(*owner);
    const Physics::AABB local = shapeLocalBox(trigger);
    return anySample(region, [&](float x, float y) {
        // The trigger is tested in the owner's local space and the other object in world space, so
        // each sample is converted for the first test only.
        const SDL_FPoint p = worldToShapeLocal(transform, x, y);
        return shapeContainsLocalPoint(trigger, local.minX, local.minY, local.maxX, local.maxY, p.x, p.y) &&
               other->containsPoint(x, y);
    });
}

}  // namespace Kestrova
