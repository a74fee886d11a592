// The trigger pass of one object layer update: enter, stay and exit events for every enabled
// trigger of the layer's objects against the objects of its target layers.
#include <Kestrova/Scene.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// A point or a line as trigger shape has a box without width or height; the grid is still asked
// for an area of at least this size. The exact overlap test gets the unpadded box.
constexpr float kMinQuerySize = 0.001f;

// Object ids are paired with their layer, the layer in the upper half: layer 2, object 5 gives
// 0x0000000200000005. The casts to uint32_t keep a negative object id from spilling into the
// layer's half.
uint64_t otherKey(int layerId, int objectId) { return (uint64_t(uint32_t(layerId)) << 32) | uint32_t(objectId); }

// The work of one layer update, with two lists reused from trigger to trigger. For each trigger,
// evaluate tests every target layer and only then looks for exits.
struct TriggerPass {
    Scene* scene;
    SceneLayerObject::PIMPL& layer;
    int layerId;
    uint32_t elapsed;
    vector<SceneObject*> candidates;
    vector<uint64_t> exits;

    // Calls the object's callback, then the layer's, then the scene's. All three are fetched
    // before the first one runs, and the layer lock is released by then, so a callback may take
    // it. The trigger name points into the state's string, so a receiver that keeps it must copy
    // it.
    void raise(SceneObject* owner, const SceneTriggerState& state, eSceneTriggerEventType type, int otherLayerId,
               SceneObject* other, uint32_t timeMs) {
        SceneTriggerEvent event;
        event.type = type;
        event.layerId = layerId;
        event.otherLayerId = otherLayerId;
        event.object = owner;
        event.other = other;
        event.triggerName = state.trigger.name.c_str();
        event.timeMs = timeMs;
        const SceneTriggerCallback objectCallback = SceneAccess::object(*owner).onTriggerEvent;
        SceneTriggerCallback layerCallback;
        {
            LayerLock hold(layer);
            layerCallback = layer.onTriggerEvent;
        }
        const SceneTriggerCallback sceneCallback = scenePart(*scene).onTriggerEvent;
        if (objectCallback) objectCallback(event);
        if (layerCallback) layerCallback(event);
        if (sceneCallback) sceneCallback(event);
    }

    void targetLayers(int targetLayer, vector<int>& out) const {
        out.clear();
        // A negative target means the owner's own layer, a positive one that layer if it holds
        // objects, and 0 every object layer.
        if (targetLayer < 0) {
            out.push_back(layerId);
        } else if (targetLayer > 0) {
            if (scene->isObjectLayer(targetLayer)) out.push_back(targetLayer);
        } else {
            const int count = scene->getLayerCount(SLT_NONE);
            for (int id = 1; id <= count; ++id)
                if (scene->isObjectLayer(id)) out.push_back(id);
        }
    }

    void testLayer(SceneObject* owner, SceneTriggerState& state, const Physics::AABB& box, int targetId) {
        SceneLayerObject* target = scene->accessLayerObject(targetId);
        if (!target) return;
        SceneLayerObject::PIMPL& t = SceneAccess::objects(*target);
        {
            LayerLock hold(t);
            t.grid.query(box.minX, box.minY, std::max(box.maxX - box.minX, kMinQuerySize),
                         std::max(box.maxY - box.minY, kMinQuerySize), candidates, true);
        }
        const SceneObjectTrigger& trigger = state.trigger;
        for (SceneObject* candidate : candidates) {
            if (!candidate || candidate->isPendingDestruction()) continue;
            // Ids below 1 are left out.
            if ((candidate == owner && trigger.ignoreSelf) || candidate->getID() < 1) continue;
            SceneObject::PIMPL& c = SceneAccess::object(*candidate);
            // A hash of 0 stands for not computed yet, so it is worked out on first need and kept
            // in the object.
            if (c.typeHash == 0 && !c.type.empty()) c.typeHash = sceneTypeHash(c.type);
            if (!Physics::matchTypeHash(c.typeHash, trigger.includeTypes, trigger.excludeTypes)) continue;
            if (!overlapsTriggerShapeObject(owner, trigger.shape, box, candidate, trigger.collisionMode, nullptr))
                continue;
            const uint64_t key = otherKey(targetId, c.id);
            // Marked before the cooldown check and for each overlap, because raiseExits treats
            // whatever is unmarked as having left.
            state.seenThisPass.insert(key);
            auto inside = state.insideObjects.find(key);
            if (inside == state.insideObjects.end()) {
                // No entry is made during a cooldown, so an object still overlapping when it runs
                // out enters then.
                if (state.cooldowns.count(key)) continue;
                state.insideObjects[key] = {};
                raise(owner, state, STE_ENTER, targetId, candidate, 0);
                continue;
            }
            SceneTriggerState::Inside& entry = inside->second;
            // Added in 64 bits and capped, so a very long visit stays at the maximum instead of
            // wrapping to a small time.
            if (elapsed > 0) entry.timeInsideMs = uint32_t(std::min<uint64_t>(uint64_t(entry.timeInsideMs) + elapsed, 0xFFFFFFFFu));
            // Stay is raised once per visit, at the earliest on the pass after enter. With a delay
            // of 500 and passes of 16 ms it comes on the 32nd pass after enter, at 512.
            if (!entry.stayFired && entry.timeInsideMs >= trigger.stayDelayMs) {
                entry.stayFired = true;
                raise(owner, state, STE_STAY, targetId, candidate, entry.timeInsideMs);
            }
        }
    }

    void raiseExits(SceneObject* owner, SceneTriggerState& state) {
        // The keys are collected first because the loop below erases from insideObjects.
        exits.clear();
        for (const auto& entry : state.insideObjects)
            if (!state.seenThisPass.count(entry.first)) exits.push_back(entry.first);
        for (uint64_t key : exits) {
            const int otherLayer = int(uint32_t(key >> 32));
            SceneLayerObject* holder = scene->accessLayerObject(otherLayer);
            // Null when the object or its layer is gone; the exit is raised all the same, with no
            // other object.
            SceneObject* other = holder ? holder->getObjectByID(int(uint32_t(key))) : nullptr;
            const uint32_t time = state.insideObjects[key].timeInsideMs;
            raise(owner, state, STE_EXIT, otherLayer, other, time);
            if (state.trigger.cooldownMs != 0) state.cooldowns[key] = state.trigger.cooldownMs;
            state.insideObjects.erase(key);
        }
    }

    void evaluate(SceneObject* owner, SceneTriggerState& state) {
        // Disabling a trigger forgets who was inside without raising exits.
        if (!state.trigger.enabled) {
            state.clearRuntime();
            return;
        }
        if (elapsed > 0)
            for (auto it = state.cooldowns.begin(); it != state.cooldowns.end();) {
                // Cooldowns run down before the overlap tests, so one that ends in this pass no
                // longer blocks an enter. The comparison also keeps the unsigned subtraction from
                // wrapping.
                if (it->second > elapsed) {
                    it->second -= elapsed;
                    ++it;
                } else {
                    it = state.cooldowns.erase(it);
                }
            }
        const Physics::AABB box = computeObjectShapeAABB(owner, state.trigger.shape);
        // Cleared once per trigger, not per layer: the marks of all target layers must be together
        // when raiseExits reads them.
        state.seenThisPass.clear();
        vector<int> targets;
        targetLayers(state.trigger.targetLayer, targets);
        for (int targetId : targets) testLayer(owner, state, box, targetId);
        raiseExits(owner, state);
    }
};

// The edit copy replaces the list; triggers left untouched keep what this pass gathered.
void adoptPendingTriggers(SceneObject::PIMPL& o) {
    if (o.pendingTriggersValid) {
        for (SceneTriggerState& edited : o.pendingTriggers)
            for (SceneTriggerState& evaluated : o.triggers)
                if (edited.sequence == evaluated.sequence && edited.trigger.name == evaluated.trigger.name) {
                    // Without this hand-over, objects already inside would enter again on the next
                    // pass. A trigger missing from the edited list is dropped without exits.
                    edited.insideObjects = std::move(evaluated.insideObjects);
                    edited.cooldowns = std::move(evaluated.cooldowns);
                    edited.seenThisPass = std::move(evaluated.seenThisPass);
                }
        o.triggers = std::move(o.pendingTriggers);
    }
    o.pendingTriggers.clear();
    o.pendingTriggersValid = false;
    o.evaluatingTriggers = false;
}

}  // namespace

void SceneLayerObject::PIMPL::updateObjectTriggers(Scene* scene, SceneLayerObject*, SceneLayerContext& context) {
    // Seconds become whole milliseconds, 0.0167 giving 16. Below one millisecond the timers stand
    // still, but overlaps are still tested.
    const double ms = std::trunc(double(context.deltaTime) * 1000.0);
    TriggerPass pass{scene, *this, context.layerId, ms > 0.0 ? uint32_t(std::min(ms, 4294967295.0)) : 0u, {}, {}};
    // Additions and removals are held back while the layer updates, so the list stays put.
    const size_t count = liveObjects.size();
    for (size_t i = 0; i < count; ++i) {
        SceneObject* owner = liveObjects[i];
        if (!owner || owner->isPendingDestruction()) continue;
        SceneObject::PIMPL& o = SceneAccess::object(*owner);
        // An object already being evaluated is skipped, so an update started from inside one of
        // its callbacks does not walk the same list again.
        if (o.triggers.empty() || o.evaluatingTriggers) continue;
        o.evaluatingTriggers = true;
        o.pendingTriggersValid = false;
        o.pendingTriggers.clear();
        for (size_t t = 0; t < o.triggers.size(); ++t) pass.evaluate(owner, o.triggers[t]);
        adoptPendingTriggers(o);
    }
}

}  // namespace Kestrova
