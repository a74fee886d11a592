// An object's trigger list: kept by priority, edited through a copy while it is evaluated.
#include "scene/scene_object_pimpl.h"

#include <algorithm>

namespace Kestrova {

namespace {

// Edits go through editableTriggers(): the live list, or during evaluation a copy made on first
// use, so the list being evaluated keeps its elements in place. Readers get the copy once it
// exists and so see edits at once. Adding, updating or switching a trigger gives it a new sequence
// number. Type filters hold hashes, without duplicates or an entry for an empty type.
void addTypeHash(vector<uint32_t>& list, const string& type) {
    const uint32_t hash = sceneTypeHash(type);
    if (hash != 0 && std::find(list.begin(), list.end(), hash) == list.end()) list.push_back(hash);
}

}  // namespace

void SceneObjectTrigger::addIncludeType(const string& type) { addTypeHash(includeTypes, type); }
void SceneObjectTrigger::addExcludeType(const string& type) { addTypeHash(excludeTypes, type); }

vector<SceneTriggerState>& SceneObject::PIMPL::editableTriggers() {
    if (!evaluatingTriggers) return triggers;
    // A flag and not a size check, since a copy emptied by clearTriggers() is still the valid one.
    if (!pendingTriggersValid) {
        pendingTriggers = triggers;
        pendingTriggersValid = true;
    }
    return pendingTriggers;
}

const vector<SceneTriggerState>& SceneObject::PIMPL::readableTriggers() const {
    return evaluatingTriggers && pendingTriggersValid ? pendingTriggers : triggers;
}

// Even a failed search makes the copy during evaluation. The pointer goes into the vector, so
// adding, erasing or sorting makes it stale.
SceneTriggerState* SceneObject::PIMPL::findTrigger(const string& name) {
    vector<SceneTriggerState>& list = editableTriggers();
    auto found = std::find_if(list.begin(), list.end(),
                              [&name](const SceneTriggerState& t) { return t.trigger.name == name; });
    return found == list.end() ? nullptr : &*found;
}

void SceneObject::PIMPL::sortTriggers() {
    vector<SceneTriggerState>& list = editableTriggers();
    // Lower priorities come first, and equal ones keep their order in the list.
    std::stable_sort(list.begin(), list.end(), [](const SceneTriggerState& a, const SceneTriggerState& b) {
        return a.trigger.priority < b.trigger.priority;
    });
}

bool SceneObject::addTrigger(const SceneObjectTrigger& trigger) {
    PIMPL& o = *objectPart;
    if (trigger.name.empty() || o.findTrigger(trigger.name)) return false;
    SceneTriggerState state;
    state.trigger = trigger;
    state.sequence = o.triggerSequence++;
    o.editableTriggers().push_back(std::move(state));
    o.sortTriggers();
    return true;
}

bool SceneObject::updateTrigger(const SceneObjectTrigger& trigger) {
    PIMPL& o = *objectPart;
    SceneTriggerState* state = trigger.name.empty() ? nullptr : o.findTrigger(trigger.name);
    if (!state) return false;
    state->trigger = trigger;
    state->sequence = o.triggerSequence++;
    // The updated trigger starts afresh, with no objects inside and no cooldowns.
    state->clearRuntime();
    // Has to come last: sorting moves elements, after which state may point at another trigger.
    o.sortTriggers();
    return true;
}

bool SceneObject::removeTrigger(const string& name) {
    PIMPL& o = *objectPart;
    vector<SceneTriggerState>& list = o.editableTriggers();
    auto found = std::find_if(list.begin(), list.end(),
                              [&name](const SceneTriggerState& t) { return t.trigger.name == name; });
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

void SceneObject::clearTriggers() { objectPart->editableTriggers().clear(); }

bool SceneObject::setTriggerEnabled(const string& name, bool enabled) {
    PIMPL& o = *objectPart;
    SceneTriggerState* state = o.findTrigger(name);
    if (!state) return false;
    // No change leaves the sequence and the remembered objects alone.
    if (state->trigger.enabled == enabled) return true;
    state->trigger.enabled = enabled;
    state->sequence = o.triggerSequence++;
    // Disabling forgets who was inside, so enabling starts from nothing.
    if (!enabled) state->clearRuntime();
    return true;
}

// When the name is not found, *out stays untouched.
bool SceneObject::getTrigger(const string& name, SceneObjectTrigger* out) const {
    if (!out) return false;
    for (const SceneTriggerState& state : objectPart->readableTriggers())
        if (state.trigger.name == name) {
            *out = state.trigger;
            return true;
        }
    return false;
}

int SceneObject::getTriggerCount() const { return static_cast<int>(objectPart->readableTriggers().size()); }

void SceneObject::setOnTriggerEvent(const SceneTriggerCallback& callback) { objectPart->onTriggerEvent = callback; }

}  // namespace Kestrova
