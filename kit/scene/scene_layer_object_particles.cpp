// An object layer's part in particles: initialising its objects, the physics collision set
// made from the objects that block particles, and which object a particle hit.
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>

#include "scene/object_layer_collision.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <cmath>
#include <cstdio>

namespace Kestrova {

namespace {

// Keeps a physics collision set in step with the objects that block particles and traces a
// collider hit back to its object. getParticleCollisionSet compiles the set on demand when it is
// marked dirty; compiling sends each live object through addObjectParticleColliders and
// buildColliders. Two maps, object to collider ids and collider id to object, must change together
// with the set, as collectParticleCollisionEvents relies on them. The add, remove and compile
// methods take no lock themselves; getParticleCollisionSet holds it around them. Object
// initialisation is separate and runs outside the lock.
constexpr float kPointColliderRadius = 0.5f;

// Gathers the colliders of one object. The ids in made let a failed build be undone and a
// successful one be entered in the layer's maps.
struct ColliderBuilder {
    Physics& physics;
    int set;
    ShapeTransform t;
    vector<int> made;

    // A refused collider (below 1) fails the whole object.
    bool keep(int id) {
        if (id < 1) return false;
        made.push_back(id);
        return true;
    }
    // Corners go in as world coordinates, with no frame interpolation or screen offset, unlike the
    // light occluders.
    bool polygon(const vector<SDL_FPoint>& local) {
        vector<float> xs, ys;
        for (const SDL_FPoint& p : local) {
            const SDL_FPoint w = shapeLocalToWorld(t, p.x, p.y);
            xs.push_back(w.x);
            ys.push_back(w.y);
        }
        return keep(physics.addColliderPolygon(set, xs.data(), ys.data(), int(xs.size())));
    }
};

// An empty shape returns true with nothing made, which is no error. An unknown shape kind returns
// false, and during a compile that fails the whole layer's set.
bool buildColliders(ColliderBuilder& b, const SceneObject::PIMPL& o) {
    const float w = o.width, h = o.height;
    switch (o.shape.kind) {
        case SST_RECTANGLE:
        case SST_TILE:
            if (w <= 0.0f || h <= 0.0f) return true;
            if (!b.t.rotated) return b.keep(b.physics.addColliderRectangle(b.set, o.x, o.y, w, h));
            return b.polygon({{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}});
        case SST_ELLIPSE: {
            if (w <= 0.0f || h <= 0.0f) return true;
            const SDL_FPoint c = shapeLocalToWorld(b.t, w / 2.0f, h / 2.0f);
            // The tolerance lets nearly equal sides count as a circle: 32 by 32 becomes a circle
            // of radius 16, while 32 by 20 becomes an ellipse with radii 16 and 10 that also needs
            // the rotation.
            if (std::fabs(w - h) < 0.0001f) return b.keep(b.physics.addColliderCircle(b.set, c.x, c.y, w / 2.0f));
            return b.keep(b.physics.addColliderEllipse(b.set, c.x, c.y, w / 2.0f, h / 2.0f, o.rotation));
        }
        case SST_POINT:
            // A point has no area to hit, so it gets a small circle one unit across; its size and
            // rotation play no part.
            return b.keep(b.physics.addColliderCircle(b.set, o.x, o.y, kPointColliderRadius));
        case SST_POLYGON:
            return o.shape.points.size() < 3 || b.polygon(o.shape.points);
        case SST_POLYLINE: {
            const vector<SDL_FPoint>& points = o.shape.points;
            for (size_t i = 1; i < points.size(); ++i) {
                const SDL_FPoint a = shapeLocalToWorld(b.t, points[i - 1].x, points[i - 1].y);
                const SDL_FPoint z = shapeLocalToWorld(b.t, points[i].x, points[i].y);
                // Repeated points would make a segment of no length: the points A, A, B yield just
                // the segment from A to B.
                if (a.x == z.x && a.y == z.y) continue;
                if (!b.keep(b.physics.addColliderSegment(b.set, a.x, a.y, z.x, z.y))) {
                    // Earlier segments are taken out again, and made is emptied so that the
                    // caller's own clean-up does not remove the same ids twice.
                    for (int id : b.made) b.physics.removeCollider(b.set, id);
                    b.made.clear();
                    return false;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void SceneLayerObject::PIMPL::initializeOnce(SceneObject& object, Scene* scene) {
    SceneObject::PIMPL& o = SceneAccess::object(object);
    if (o.pendingDestruction || o.initialized) return;
    // A path already set on the object wins; the scene's path only fills an empty one.
    if (o.sceneArchivePath.empty() && scene) o.sceneArchivePath = scenePart(*scene).kdcPath;
    o.refreshCachedProperties();
    // Set before the call below, so that an initialize which leads back here returns at once
    // instead of recursing.
    o.initialized = true;
    object.initialize();
}

void SceneLayerObject::PIMPL::initializeObjects(Scene* scene) {
    // Other threads may commit meanwhile: the list is read under the lock, the objects'
    // initialize runs without it.
    vector<SceneObject*> fresh;
    {
        LayerLock hold(*this);
        for (SceneObject* object : liveObjects)
            if (object && !object->isPendingDestruction() && !SceneAccess::object(*object).initialized)
                fresh.push_back(object);
    }
    // initializeOnce tests the flags again, because an object may have been initialised or marked
    // for destruction since the list was made.
    for (SceneObject* object : fresh) initializeOnce(*object, scene);
}

// Needs a valid particleCollisionSetId. True also means there was nothing to add, as for an open
// portal; false means the object's colliders were refused and none of them remain recorded.
bool SceneLayerObject::PIMPL::addObjectParticleColliders(SceneObject* object) {
    if (!object) return true;
    const SceneObject::PIMPL& o = SceneAccess::object(*object);
    if (o.pendingDestruction || !o.blocksParticles || (o.type == "ZovPortal" && !o.portalClosed)) return true;
    ColliderBuilder builder{Main::instance().physics(), particleCollisionSetId,
                            makeShapeTransform(o.x, o.y, o.height, o.shape.kind, o.rotation), {}};
    if (!buildColliders(builder, o)) {
        // Without this the set would keep colliders that neither map knows, and hits on them could
        // not be traced to an object.
        for (int id : builder.made) builder.physics.removeCollider(particleCollisionSetId, id);
        return false;
    }
    // Leaving here keeps empty lists out of collidersByObject.
    if (builder.made.empty()) return true;
    vector<int>& list = collidersByObject[object];
    for (int id : builder.made) {
        list.push_back(id);
        objectsByCollider[id] = object;
    }
    return true;
}

// An object without colliders counts as success. The map entries go even when physics refuses a
// removal; false then tells the caller that the set may no longer match the maps.
bool SceneLayerObject::PIMPL::removeObjectParticleColliders(SceneObject* object) {
    auto found = collidersByObject.find(object);
    if (found == collidersByObject.end()) return true;
    bool ok = true;
    Physics& physics = Main::instance().physics();
    for (int id : found->second) {
        if (physics.removeCollider(particleCollisionSetId, id) < 0) ok = false;
        objectsByCollider.erase(id);
    }
    collidersByObject.erase(found);
    return ok;
}

bool SceneLayerObject::PIMPL::compileParticleColliders(SceneLayerObject* layer) {
    // The old ids lose their meaning once the set is cleared or replaced, so both maps are emptied
    // before anything is added.
    collidersByObject.clear();
    objectsByCollider.clear();
    Physics& physics = Main::instance().physics();
    bool created = false;
    // An existing set is emptied and used again, so its id survives a recompile. If clearing
    // fails, the id is reset to 0 and the next compile creates a new set.
    if (particleCollisionSetId > 0) {
        if (physics.clearCollisionSet(particleCollisionSetId) < 0) {
            particleCollisionSetId = 0;
            return false;
        }
    } else {
        char name[64];
        // The layer's address in the name keeps the sets of layers that exist at the same time
        // apart.
        std::snprintf(name, sizeof(name), "SceneParticle%p", static_cast<void*>(this));
        const int id = physics.createCollisionSet(name);
        if (id < 1) return false;
        particleCollisionSetId = id;
        created = true;
    }
    for (SceneObject* object : liveObjects) {
        if (addObjectParticleColliders(object)) continue;
        // One failing object gives up the whole set rather than leaving it partly filled. The maps
        // are cleared as well, since they already hold the objects added before the failure.
        physics.closeCollisionSet(particleCollisionSetId);
        particleCollisionSetId = 0;
        collidersByObject.clear();
        objectsByCollider.clear();
        if (layer)
            sceneLog(LL_WARNING, "[SCENE] Warning: object layer '%s' particle collision geometry could not be compiled.\n",
                     SceneAccess::layer(*layer).name.c_str());
        return false;
    }
    // Logged only when the set was newly created, so recompiling an existing one stays silent.
    if (created && layer) {
        const int count = physics.getColliderCount(particleCollisionSetId);
        sceneLog(LL_INFO, "[SCENE] Info: object layer '%s' compiled %d particle collider%s.\n",
                 SceneAccess::layer(*layer).name.c_str(), count, count == 1 ? "" : "s");
    }
    return true;
}

int SceneLayerObject::PIMPL::getParticleCollisionSet() {
    ActiveOperationGuard guard(*this);
    if (!guard.entered()) return 0;
    LayerLock hold(*this);
    if (particleSetDirty) {
        particleSetCompiled = compileParticleColliders(owner);
        // Cleared even after a failed compile: later calls return 0 without trying, and warning,
        // again until something marks the set dirty.
        particleSetDirty = false;
    }
    // A compiled set without colliders is reported as 0 too, so callers need not tell empty from
    // failed.
    return particleSetCompiled && !objectsByCollider.empty() ? particleCollisionSetId : 0;
}

int particleCollisionSetOf(SceneLayerObject& layer) { return SceneAccess::objects(layer).getParticleCollisionSet(); }

void SceneLayerObject::PIMPL::releaseParticleCollisionLayer(SceneLayer* closingLayer) {
    ActiveOperationGuard guard(*this);
    if (!guard.entered()) return;
    LayerLock hold(*this);
    auto release = [closingLayer](SceneObject* object) {
        SceneObject::PIMPL& o = SceneAccess::object(*object);
        ParticleEmitter* emitter = object->getParticleEmitter();
        if (!emitter) return;
        // Only emitters whose object names a collision layer in its properties are touched, since
        // those names are what a later rebind can resolve. Other bindings are left alone.
        const bool named = !object->getPropertyString("zovscn_particle_collision_tile_layer", "").empty() ||
                           !object->getPropertyString("zovscn_particle_collision_object_layer", "").empty();
        if (!named) return;
        // Set for every emitter that names a layer, even if neither of its current bindings is the
        // closing one.
        o.collisionRebindPending = true;
        if (!closingLayer || static_cast<SceneLayer*>(emitter->getCollisionTileLayer()) == closingLayer)
            emitter->setCollisionTileLayer(nullptr);
        if (!closingLayer || static_cast<SceneLayer*>(emitter->getCollisionObjectLayer()) == closingLayer)
            emitter->setCollisionObjectLayer(nullptr);
    };
    // Objects waiting to be added and removed ones not yet deleted can still own emitters, so all
    // three lists are visited.
    for (SceneObject* object : liveObjects) release(object);
    for (SceneObject* object : pendingAdditions) release(object);
    for (SceneObject* object : removedObjects) release(object);
}

// Merges hits by emitter and target: three hits of one emitter on the same object become one event
// with count 3, keeping the position and normal of the first. The search covers what events
// already holds, so hits from an earlier call with the same list are merged too.
void SceneLayerObject::PIMPL::collectParticleCollisionEvents(SceneObject* source,
                                                             const vector<SceneParticleCollisionEvent>& hits,
                                                             vector<SceneParticleCollisionEvent>& events) {
    if (!source || hits.empty()) return;
    ActiveOperationGuard guard(*this);
    if (!guard.entered()) return;
    LayerLock hold(*this);
    const SceneObject::PIMPL& s = SceneAccess::object(*source);
    for (const SceneParticleCollisionEvent& hit : hits) {
        // Collider ids are looked up in this layer's map, so hits that belong to another layer are
        // left to that layer.
        if (hit.layer != owner) continue;
        auto found = objectsByCollider.find(hit.hit.colliderId);
        // The collider may have been removed since the hit was recorded, or its object may be on
        // its way out; such hits are dropped.
        if (found == objectsByCollider.end() || !found->second || found->second->isPendingDestruction()) continue;
        SceneObject* target = found->second;
        auto same = std::find_if(events.begin(), events.end(), [&](const SceneParticleCollisionEvent& e) {
            return e.emitterId == hit.emitterId && e.hitObject == target;
        });
        if (same != events.end()) {
            ++same->count;
            continue;
        }
        // The copy carries over the emitter and layer of the hit; the fields below then name both
        // objects and restart the count at 1.
        SceneParticleCollisionEvent event = hit;
        event.sourceLayerId = s.layerSlotId;
        event.sourceObjectId = s.id;
        event.hitLayerId = SceneAccess::object(*target).layerSlotId;
        event.hitObjectId = target->getID();
        event.sourceObject = source;
        event.hitObject = target;
        event.count = 1;
        event.hitX = hit.hit.x;
        event.hitY = hit.hit.y;
        event.normalX = hit.hit.normalX;
        event.normalY = hit.hit.normalY;
        events.push_back(event);
    }
}

}  // namespace Kestrova
