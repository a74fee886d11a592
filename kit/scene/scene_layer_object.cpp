// The object layer: its objects by id and in commit order, the batched additions and
// removals, finds and region queries from any thread, and its teardown.
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Timer.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_object_pimpl.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Kestrova {

namespace {

constexpr uint64_t kTeardownWarningMs = 1999;

const char* layerName(const SceneLayerObject* layer) {
    return layer ? SceneAccess::layer(*layer).name.c_str() : "unknown";
}

bool inUse(const SceneLayerObject::PIMPL& layer, int id) {
    if (id <= 0) return false;
    return layer.objectsById.count(id) != 0 || layer.pendingIds.count(id) != 0;
}

// Shifts the tail down instead of swapping in the last element, because liveObjects has to stay in
// commit order.
void eraseKeepingOrder(vector<SceneObject*>& list, SceneObject* object) {
    auto found = std::find(list.begin(), list.end(), object);
    if (found != list.end()) list.erase(found);
}

}  // namespace

ActiveOperationGuard::ActiveOperationGuard(SceneLayerObject::PIMPL& layer) : l(layer) {
    if (l.closing.load()) return;
    l.activeOperations.fetch_add(1);
    // The second test closes a gap: waitIdle() may set closing after the first test but before the
    // count goes up. Either waitIdle() sees the count or this thread sees closing and steps back,
    // so no operation slips in unnoticed.
    if (l.closing.load()) {
        l.activeOperations.fetch_sub(1);
        return;
    }
    inside = true;
}

ActiveOperationGuard::~ActiveOperationGuard() {
    if (inside) l.activeOperations.fetch_sub(1);
}

// Spins until the word it swaps out was 0. The lock is not recursive: a thread that takes it twice
// waits on itself forever.
void SceneLayerObject::PIMPL::lock() {
    while (lockWord.exchange(1, std::memory_order_acquire) != 0) {
    }
}

void SceneLayerObject::PIMPL::unlock() { lockWord.store(0, std::memory_order_release); }

// Call it with the lock held and no update running, since update() walks liveObjects without the
// lock. Removals go first, then additions in the order they were queued. Objects that leave or are
// refused go to removedObjects instead of being deleted here, because a thread may still hold one
// as an answer.
void SceneLayerObject::PIMPL::commitPending() {
    if (pendingRemovals.empty() && pendingAdditions.empty()) return;
    // The ids of objects leaving in this commit stay taken until it ends. Only these are
    // gathered: a copy of every id would make each commit cost the size of the layer.
    std::unordered_set<int, std::hash<int>, std::equal_to<int>, stl_allocator<int>> leaving;

    for (SceneObject* object : pendingRemovals) {
        // An object no longer in the live list has already been taken out, so the entry is skipped
        // before the pointer is dereferenced.
        if (std::find(liveObjects.begin(), liveObjects.end(), object) == liveObjects.end()) continue;
        SceneObject::PIMPL& o = SceneAccess::object(*object);
        if (o.blocksParticles) updateCompiledColliders([this, object] { return removeObjectParticleColliders(object); });
        eraseKeepingOrder(liveObjects, object);
        grid.removeObject(object);
        if (objectsById.erase(o.id) != 0) leaving.insert(o.id);
        o.ownerLayer = nullptr;
        o.layerSlotId = -1;
        removedObjects.push_back(object);
    }
    pendingRemovals.clear();

    const char* name = layerName(owner);
    for (SceneObject* object : pendingAdditions) {
        SceneObject::PIMPL& o = SceneAccess::object(*object);
        // If object 7 leaves in this commit, a waiting object that also has id 7 is refused even
        // though objectsById no longer lists it.
        if (o.id != 0 && (objectsById.count(o.id) != 0 || leaving.count(o.id) != 0)) {
            sceneLog(LL_WARNING, "[SCENE] Warning: duplicate object ID '%d' in layer '%s'. Skipping object '%s'.\n",
                     o.id, name, o.name.c_str());
            removedObjects.push_back(object);
            continue;
        }
        o.ownerLayer = owner;
        o.layerSlotId = -1;
        object->recalculateBounds();
        keepPreviousGeometry(o);
        // An object the grid refuses still uses up a number, so sequences grow in commit order but
        // may have gaps.
        o.sequence = nextSequence++;
        if (!grid.insertObject(object)) {
            const Physics::AABB& b = o.shape.aabb;
            sceneLog(LL_WARNING,
                     "[SCENE] Warning: object '%s' (ID %d) discarded from layer '%s' due to invalid/oversized AABB "
                     "[%.3f, %.3f, %.3f, %.3f].\n",
                     o.name.c_str(), o.id, name, double(b.minX), double(b.minY), double(b.maxX), double(b.maxY));
            o.ownerLayer = nullptr;
            removedObjects.push_back(object);
            continue;
        }
        liveObjects.push_back(object);
        if (o.blocksParticles) updateCompiledColliders([this, object] { return addObjectParticleColliders(object); });
        if (o.id != 0) objectsById[o.id] = object;
    }
    pendingAdditions.clear();
    pendingIds.clear();
}

void SceneLayerObject::PIMPL::commitIfIdle() {
    LayerLock hold(*this);
    if (!updating) commitPending();
}

void SceneLayerObject::PIMPL::sweepRemovedObjects() {
    // Filled under the lock and deleted after it is dropped, so these destructors do not run while
    // other threads spin on the lock.
    vector<SceneObject*> unheld;
    {
        LayerLock hold(*this);
        // The sweeping thread is not using its own answer while it sweeps.
        answers->release();
        answers->takeUnheld(removedObjects, unheld);
    }
    for (SceneObject* object : unheld) delete object;
}

// Refiles the object in the grid, then brings its particle colliders along. A plain move shifts
// the existing colliders by dx and dy; any other change removes them and adds them again.
void SceneLayerObject::PIMPL::refileObject(SceneObject* object, const Physics::AABB& oldBox, bool isMove, float dx,
                                           float dy) {
    grid.moveObject(object, oldBox);
    if (!SceneAccess::object(*object).blocksParticles) return;
    updateCompiledColliders([this, object, isMove, dx, dy] {
        if (!isMove) return removeObjectParticleColliders(object) && addObjectParticleColliders(object);
        auto colliders = collidersByObject.find(object);
        if ((dx == 0.0f && dy == 0.0f) || colliders == collidersByObject.end()) return true;
        Physics& physics = Main::instance().physics();
        for (int collider : colliders->second)
            if (physics.translateCollider(particleCollisionSetId, collider, dx, dy) < 0) return false;
        return true;
    });
}

// Call it with the lock held. Objects marked for removal are left out of the new grid and those it
// refuses are not counted, so the result can be lower than the number of live objects.
int SceneLayerObject::PIMPL::rebuildGrid(int cellSize) {
    grid.rebuild(cellSize);
    int filed = 0;
    for (SceneObject* object : liveObjects)
        if (!object->isPendingDestruction() && grid.insertObject(object)) ++filed;
    return filed;
}

// Shuts the layer to new guarded operations, waits for those under way, then commits what they
// left behind. Closing has to be set before the count is read, or a guard could get in after the
// loop saw zero.
void SceneLayerObject::PIMPL::waitIdle(const char* name) {
    closing = true;
    Timer& timer = Main::instance().timer();
    const uint64_t start = timer.getTicksNow();
    uint64_t lastWarning = start;
    for (int active = activeOperations.load(); active != 0; active = activeOperations.load()) {
        const uint64_t now = timer.getTicksNow();
        if (now - lastWarning > kTeardownWarningMs) {
            sceneLog(LL_WARNING, "[SCENE] Warning: waiting %llu ms for object layer '%s' teardown (%u active op%s).\n",
                     static_cast<unsigned long long>(now - start), name, unsigned(active), active == 1 ? "" : "s");
            lastWarning = now;
        }
        SDL_Delay(1);
    }
    LayerLock hold(*this);
    commitPending();
}

void waitObjectLayerIdle(SceneLayer* layer) {
    if (!layer || layer->getType() != SLT_OBJECT) return;
    auto* objects = static_cast<SceneLayerObject*>(layer);
    SceneAccess::objects(*objects).waitIdle(layerName(objects));
}

SceneLayerObject* SceneAccess::newObjectLayer(const string& name, int cellSize) {
    return new (std::nothrow) SceneLayerObject(name, cellSize);
}

SceneLayerObject::SceneLayerObject(const string& name, int cellSize) : SceneLayer(name) {
    objectPart = new (std::nothrow) PIMPL(this, cellSize);
    if (!objectPart) fatalError("Out of memory for SceneLayerObject allocation.");
}

SceneLayerObject::~SceneLayerObject() {
    PIMPL& layer = *objectPart;
    // Waiting must come first: afterwards no guarded operation is running, and the commit has
    // moved each waiting addition into liveObjects or removedObjects for the loops below. Answers
    // held by other threads do not delay the deletion, so their pointers end with the layer.
    layer.waitIdle(layerName(this));
    for (SceneObject* object : layer.liveObjects) delete object;
    for (SceneObject* object : layer.removedObjects) delete object;
    for (SceneObject* object : layer.pendingAdditions) delete object;
    layer.liveObjects.clear();
    layer.removedObjects.clear();
    layer.pendingAdditions.clear();
    layer.pendingRemovals.clear();
    layer.drawnObjects.clear();
    layer.objectsById.clear();
    layer.collidersByObject.clear();
    layer.objectsByCollider.clear();
    if (layer.particleCollisionSetId > 0 && Main::isInit())
        Main::instance().physics().closeCollisionSet(layer.particleCollisionSetId);
    layer.particleCollisionSetId = 0;
    delete objectPart;
}

eSceneLayerType SceneLayerObject::getType() { return SLT_OBJECT; }

// Returns the object's id, or -1 with the object still the caller's; once it is accepted the layer
// deletes it. It joins the live list only at the next commit, which can still discard it if the
// grid refuses its bounds.
int SceneLayerObject::addObject(SceneObject* object) {
    if (!object) return -1;
    PIMPL& layer = *objectPart;
    ActiveOperationGuard guard(layer);
    if (!guard.entered()) return -1;
    SceneObject::PIMPL& o = SceneAccess::object(*object);
    if (o.id < 0) return -1;
    o.refreshCachedProperties();
    LayerLock hold(layer);
    if (o.id == 0) {
        // Ids in use are stepped over: with the counter at 4 and ids 4 and 5 taken, the object
        // gets 6 and the counter moves to 7.
        int candidate = layer.nextAutoId++;
        while (inUse(layer, candidate)) candidate = layer.nextAutoId++;
        o.id = candidate;
    } else if (inUse(layer, o.id)) {
        // Adding an object that is already waiting or live ends here too, since its own id is
        // taken.
        sceneLog(LL_WARNING, "[SCENE] Warning: duplicate object ID '%d' in layer '%s'. Object '%s' was not added.\n",
                 o.id, layerName(this), o.name.c_str());
        return -1;
    }
    layer.pendingAdditions.push_back(object);
    layer.pendingIds.insert(o.id);
    keepPreviousGeometry(o);
    return o.id;
}

// A live object is only marked and queued, because an update may be walking the list; it leaves at
// the next commit. One still waiting goes straight to removedObjects. True means that the id was
// found, so closing a marked object again also returns true.
bool SceneLayerObject::closeObject(int id) {
    PIMPL& layer = *objectPart;
    ActiveOperationGuard guard(layer);
    if (!guard.entered()) return false;
    LayerLock hold(layer);
    auto found = layer.objectsById.find(id);
    if (found != layer.objectsById.end()) {
        SceneObject::PIMPL& o = SceneAccess::object(*found->second);
        if (!o.pendingDestruction) {
            layer.pendingRemovals.push_back(found->second);
            o.pendingDestruction = true;
        }
        return true;
    }
    if (!layer.pendingIds.count(id)) return false;
    auto pending = std::find_if(layer.pendingAdditions.begin(), layer.pendingAdditions.end(),
                                [id](const SceneObject* o) { return o->getID() == id; });
    if (pending == layer.pendingAdditions.end()) return false;
    // This id is free for reuse at once, unlike a live object's, which stays taken until the
    // commit ends.
    layer.pendingIds.erase(id);
    SceneObject* object = *pending;
    layer.removedObjects.push_back(object);
    SceneAccess::object(*object).pendingDestruction = true;
    layer.pendingAdditions.erase(pending);
    return true;
}

// Outside an update it commits first, so an object just added can be found. During an update it
// sees only committed objects, including ones marked for removal, which the list searches leave
// out.
SceneObject* SceneLayerObject::getObjectByID(int id) {
    PIMPL& layer = *objectPart;
    ActiveOperationGuard guard(layer);
    if (!guard.entered()) return nullptr;
    LayerLock hold(layer);
    if (!layer.updating) layer.commitPending();
    auto found = layer.objectsById.find(id);
    SceneObject* object = found == layer.objectsById.end() ? nullptr : found->second;
    // Held before the lock is dropped, so a sweep on another thread cannot delete the object
    // between the lookup and the return.
    layer.answers->hold(object);
    return object;
}

int SceneLayerObject::getObjectCount() {
    PIMPL& layer = *objectPart;
    ActiveOperationGuard guard(layer);
    if (!guard.entered()) return 0;
    LayerLock hold(layer);
    if (!layer.updating) layer.commitPending();
    return static_cast<int>(layer.liveObjects.size());
}

namespace {

// Collects, in commit order and under the lock, the committed objects not marked for removal
// that `wanted` accepts (the first only when `firstOnly`), and holds them for this thread.
// An empty text wants nothing.
template <typename Wanted>
void collectLiveObjects(SceneLayerObject::PIMPL& layer, Wanted wanted, bool firstOnly, SceneLayerObject::ObjectList& out) {
    out.clear();
    ActiveOperationGuard guard(layer);
    if (!guard.entered()) return;
    LayerLock hold(layer);
    if (!layer.updating) layer.commitPending();
    for (SceneObject* object : layer.liveObjects) {
        // The test runs under the lock, so wanted must not call anything that takes the lock
        // again.
        if (!object || object->isPendingDestruction() || !wanted(*object)) continue;
        out.push_back(object);
        if (firstOnly) break;
    }
    layer.answers->hold(out);
}

void findAll(SceneLayerObject::PIMPL& layer, const string& text, bool byType, bool firstOnly,
             SceneLayerObject::ObjectList& out) {
    collectLiveObjects(
        layer,
        [&text, byType](const SceneObject& object) {
            return !text.empty() && (byType ? object.getType() : object.getName()) == text;
        },
        firstOnly, out);
}

SceneObject* findFirst(SceneLayerObject::PIMPL& layer, const string& text, bool byType) {
    SceneLayerObject::ObjectList first;
    findAll(layer, text, byType, true, first);
    return first.empty() ? nullptr : first.front();
}

}  // namespace

void SceneLayerObject::getObjects(ObjectList& out) {
    collectLiveObjects(*objectPart, [](const SceneObject&) { return true; }, false, out);
}

void SceneLayerObject::findAllByName(const string& name, ObjectList& out) {
    findAll(*objectPart, name, false, false, out);
}
void SceneLayerObject::findAllByType(const string& type, ObjectList& out) {
    findAll(*objectPart, type, true, false, out);
}
SceneObject* SceneLayerObject::findFirstByName(const string& name) { return findFirst(*objectPart, name, false); }
SceneObject* SceneLayerObject::findFirstByType(const string& type) { return findFirst(*objectPart, type, true); }

void SceneLayerObject::queryRegion(float x, float y, float w, float h, ObjectList& out) {
    PIMPL& layer = *objectPart;
    ActiveOperationGuard guard(layer);
    if (!guard.entered()) {
        out.clear();
        return;
    }
    LayerLock hold(layer);
    if (!layer.updating) layer.commitPending();
    layer.grid.query(x, y, w, h, out, true);
    layer.answers->hold(out);
}

void SceneLayerObject::releaseAnswers() {
    PIMPL& layer = *objectPart;
    ActiveOperationGuard guard(layer);
    if (guard.entered()) layer.answers->release();
}

bool SceneLayerObject::setSpatialGridCellSize(int cellSize) {
    PIMPL& layer = *objectPart;
    ActiveOperationGuard guard(layer);
    if (!guard.entered()) return false;
    int filed = 0, inEffect = 0;
    {
        LayerLock hold(layer);
        filed = layer.rebuildGrid(cellSize);
        // Read back so that the log shows the size the grid uses, not the one asked for.
        inEffect = layer.grid.getCellSize();
    }
    sceneLog(LL_INFO, "[SCENE] Info: object layer '%s' spatial Grid cell size set to %d. Rebuilt %d objects.\n",
             layerName(this), inEffect, filed);
    return true;
}

eSceneObjectRenderOrder SceneLayerObject::getRenderOrderMode() const {
    return static_cast<eSceneObjectRenderOrder>(objectPart->renderOrderMode);
}

void SceneLayerObject::setRenderOrderMode(eSceneObjectRenderOrder mode) { objectPart->renderOrderMode = mode; }

void SceneLayerObject::setOnTriggerEvent(const std::function<void(const SceneTriggerEvent&)>& callback) {
    PIMPL& layer = *objectPart;
    ActiveOperationGuard guard(layer);
    if (!guard.entered()) return;
    LayerLock hold(layer);
    layer.onTriggerEvent = callback;
}

bool SceneLayerObject::setSize(float width, float height) {
    // NaN would pass both less-than tests, so finiteness is checked as well. Nothing is written on
    // refusal.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 0.0f || height < 0.0f) return false;
    SceneAccess::layer(*this).totalWidth = width;
    SceneAccess::layer(*this).totalHeight = height;
    return true;
}

// Runs in phases: initialise, update the live objects, evaluate triggers, then commit. Objects
// added meanwhile wait in pendingAdditions and get their first update on a later call.
int SceneLayerObject::update(Scene* scene, SceneLayerContext& context) {
    PIMPL& layer = *objectPart;
    layer.initializeObjects(scene);
    size_t end = 0;
    {
        LayerLock hold(layer);
        // While this is set the other methods do not commit, so liveObjects keeps its size and
        // order and the loop can read it without the lock.
        layer.updating = true;
        end = layer.liveObjects.size();
    }
    int count = 0;
    for (size_t i = 0; i < end; ++i) {
        SceneObject* object = layer.liveObjects[i];
        // An object closed by an earlier one in this same pass is already marked and is skipped.
        if (!object || object->isPendingDestruction()) continue;
        keepPreviousGeometry(SceneAccess::object(*object));
        object->update(scene, context);
        ++count;
    }
    if (context.layerId > 0 && scene) layer.updateObjectTriggers(scene, this, context);
    {
        LayerLock hold(layer);
        layer.updating = false;
    }
    context.layerResults.objectCount = count;
    {
        LayerLock hold(layer);
        // Another thread may have committed since the flag was cleared; if nothing was queued
        // after that, both lists are empty and the call returns at once.
        layer.commitPending();
    }
    layer.initializeObjects(scene);
    return 0;
}

int SceneLayerObject::render(Scene* scene, SceneLayerContext& context) {
    PIMPL& layer = *objectPart;
    // Brings in objects added since the last commit; if an update is running, the commit is left
    // to it.
    layer.commitIfIdle();
    layer.initializeObjects(scene);
    context.layerResults.objectCount = layer.renderLayerObjects(scene, context);
    return 0;
}

}  // namespace Kestrova
