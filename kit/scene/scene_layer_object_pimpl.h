#pragma once
// An object layer's objects, in commit order and by id, the spatial grid over their boxes,
// the changes waiting for the next commit, and the layer's particle colliders.
#include <Kestrova/GFX.h>
#include <Kestrova/SceneLayer.h>

#include "core/framework/pimpl.h"
#include "scene/held_answers.h"
#include "scene/scene_spatial_grid.h"

#include <atomic>
#include <memory>
#include <unordered_set>

namespace Kestrova {

class SceneLayerObject::PIMPL : public PIMPL_B {
public:
    PIMPL(SceneLayerObject* layer, int gridCellSize) : owner(layer), grid(gridCellSize) {}

    // Spin lock over the containers; never held while an object or callback runs.
    void lock();
    void unlock();
    // Applies the pending removals and additions; the caller holds the lock.
    void commitPending();
    // Commits unless the layer is walking its objects in update.
    void commitIfIdle();
    // Lets go of the sweeping thread's own answer, then deletes the objects whose removal was
    // committed, except those another thread's answer still holds (a later sweep deletes them
    // once that thread has let go); the scene calls it after each update.
    void sweepRemovedObjects();
    // After an object's box changed from oldBox (under the lock): moves it in the grid and
    // keeps its particle colliders current, translating them by (dx, dy) for a move.
    void refileObject(SceneObject* object, const Physics::AABB& oldBox, bool isMove, float dx, float dy);
    // Sets the grid cell size and files the live objects again; the number filed.
    int rebuildGrid(int cellSize);

    // Initialises the objects not yet initialised (at most once each).
    void initializeObjects(Scene* scene);
    static void initializeOnce(SceneObject& object, Scene* scene);

    // The draw pass; the number of objects drawn.
    int renderLayerObjects(Scene* scene, SceneLayerContext& context);
    // Trigger evaluation of one update.
    void updateObjectTriggers(Scene* scene, SceneLayerObject* layer, SceneLayerContext& context);

    // Lighting inputs of one frame.
    void collectLights(const SceneLayerContext& context, vector<GFXLight>& out);
    bool collectOccluders(const SceneLayerContext& context, GFX& gfx);

    // The layer's physics collision set for particles; 0 when it has no colliders. Safe on
    // the particle workers.
    int getParticleCollisionSet();
    void markParticleSetDirty() { particleSetDirty = true; }
    bool addObjectParticleColliders(SceneObject* object);
    bool removeObjectParticleColliders(SceneObject* object);
    bool compileParticleColliders(SceneLayerObject* layer);
    // Applies a change to a compiled set; without one, or when the change fails, the set is
    // compiled afresh at its next use.
    template <typename Change>
    void updateCompiledColliders(Change change) {
        if (!particleSetCompiled) {
            particleSetDirty = true;
        } else if (!change()) {
            particleSetDirty = true;
            particleSetCompiled = false;
        }
    }
    // Unbinds a closing layer from the layer's emitters at once (every layer for null) and
    // asks them to resolve their collision layers again.
    void releaseParticleCollisionLayer(SceneLayer* closingLayer);
    // The particle hits of one source object on this layer's colliders, added to its events.
    void collectParticleCollisionEvents(SceneObject* source, const vector<SceneParticleCollisionEvent>& hits,
                                        vector<SceneParticleCollisionEvent>& events);

    // Teardown: refuse new operations, wait for those inside, commit.
    void waitIdle(const char* layerName);

    SceneLayerObject* owner;
    SceneSpatialGrid grid;
    vector<SceneObject*> liveObjects;
    vector<SceneObject*> removedObjects;
    vector<SceneObject*> drawnObjects;
    vector<SceneObject*> pendingAdditions;
    // The ids of pendingAdditions, so that a long run of additions stays linear.
    std::unordered_set<int, std::hash<int>, std::equal_to<int>, stl_allocator<int>> pendingIds;
    vector<SceneObject*> pendingRemovals;
    // Each thread's latest find or query; changed under the lock.
    std::shared_ptr<HeldAnswers> answers = HeldAnswers::create();
    std::atomic<uint32_t> lockWord{0};
    bool updating = false;
    std::atomic<bool> closing{false};
    std::atomic<int> activeOperations{0};
    int particleCollisionSetId = 0;
    bool particleSetDirty = true;
    bool particleSetCompiled = false;
    unordered_map<SceneObject*, vector<int>> collidersByObject;
    unordered_map<int, SceneObject*> objectsByCollider;
    unordered_map<int, SceneObject*> objectsById;
    int nextAutoId = 16384;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    SDL_Rect viewport{0, 0, 0, 0};
    int renderOrderMode = SOR_TOPDOWN;
    uint64_t nextSequence = 1;
    SceneTriggerCallback onTriggerEvent;
};

// Keeps a layer alive for one operation: refused once teardown has begun.
class ActiveOperationGuard {
public:
    explicit ActiveOperationGuard(SceneLayerObject::PIMPL& layer);
    ~ActiveOperationGuard();
    ActiveOperationGuard(const ActiveOperationGuard&) = delete;
    ActiveOperationGuard& operator=(const ActiveOperationGuard&) = delete;
    bool entered() const { return inside; }

private:
    SceneLayerObject::PIMPL& l;
    bool inside = false;
};

class LayerLock {
public:
    explicit LayerLock(SceneLayerObject::PIMPL& layer) : l(layer) { l.lock(); }
    ~LayerLock() { l.unlock(); }
    LayerLock(const LayerLock&) = delete;
    LayerLock& operator=(const LayerLock&) = delete;

private:
    SceneLayerObject::PIMPL& l;
};

// The default drawing of a tile object; false when its tile cannot be resolved.
bool renderTileObject(SceneObject& object, Scene* scene, SceneLayerContext& context);

// Begins an object layer's teardown without destroying it; null or another layer kind does
// nothing.
void waitObjectLayerIdle(SceneLayer* layer);

}  // namespace Kestrova
