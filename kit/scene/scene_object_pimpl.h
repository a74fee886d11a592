#pragma once
// An object's data: geometry, properties and what is cached from them, its layer, its
// particle emitter, the geometry of the previous tick and its triggers.
#include <Kestrova/SceneObject.h>

#include "core/framework/pimpl.h"

#include <unordered_set>

namespace Kestrova {

// A trigger with what it remembers between passes about the objects inside it.
struct SceneTriggerState {
    struct Inside {
        uint32_t timeInsideMs = 0;
        bool stayFired = false;
    };
    SceneObjectTrigger trigger;
    // Keyed by (layer id << 32) | object id of the other object.
    unordered_map<uint64_t, Inside> insideObjects;
    unordered_map<uint64_t, uint32_t> cooldowns;
    std::unordered_set<uint64_t, std::hash<uint64_t>, std::equal_to<uint64_t>, stl_allocator<uint64_t>> seenThisPass;
    uint64_t sequence = 0;

    void clearRuntime() {
        insideObjects.clear();
        cooldowns.clear();
        seenThisPass.clear();
    }
};

class SceneObject::PIMPL : public PIMPL_B {
public:
    // Recomputes the type hash, particle blocking, portal state and shape colour from the
    // type and the properties.
    void refreshCachedProperties();
    // The list that trigger edits go to: the edit copy while the triggers are evaluated.
    vector<SceneTriggerState>& editableTriggers();
    const vector<SceneTriggerState>& readableTriggers() const;
    SceneTriggerState* findTrigger(const string& name);
    void sortTriggers();
    // How a level gave a property its type.
    struct ReadPropertyType {
        string name;
        string type;
        // A "file" value is relative to the document it was read from: the folder of that
        // document on disk (as the kit records folders), when it was read from one.
        bool fileOnDisk = false;
        string fileFolder;
    };
    // The type a level gave property `name`, empty for none; an empty `type` forgets it.
    string propertyType(const string& name) const;
    // What was read of property `name`'s type; null when it has none.
    const ReadPropertyType* readPropertyType(const string& name) const;
    // `fileFolder`: the folder on disk of the document that gave the property; null for one
    // read from an archive.
    void setPropertyType(const string& name, const string& type, const string* fileFolder = nullptr);
    // Whether the object belongs to a layer or was initialised: properties are fixed then.
    bool placed() const { return ownerLayer != nullptr || initialized; }

    // Scalars first and the flags together: a million objects pay for every byte of padding,
    // and the part must stay within the allocator's 512-byte blocks.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;
    // Global tile id with the flip bits (31 horizontal, 30 vertical, 29 diagonal); 0 = none.
    uint32_t tileGid = 0;
    int id = 0;
    uint32_t typeHash = 0;
    uint32_t shapeColor = 0x808080FF;
    int layerSlotId = -1;
    int emitterId = -1;
    float emitterOffsetX = 0.0f;
    float emitterOffsetY = 0.0f;
    float offscreenRate = 0.0f;
    float offscreenAccumulator = 0.0f;
    // The geometry of the previous logic tick, from which drawing and lighting interpolate.
    float previousX = 0.0f;
    float previousY = 0.0f;
    float previousWidth = 0.0f;
    float previousHeight = 0.0f;
    float previousRotation = 0.0f;
    Physics::AABB previousBox;
    bool visible = true;
    bool followEmitter = true;
    bool collisionRebindPending = true;
    bool blocksParticles = false;
    bool portalClosed = true;
    bool initialized = false;
    bool pendingDestruction = false;
    bool evaluatingTriggers = false;
    bool pendingTriggersValid = false;
    string type;
    string name;
    // The object template the object was read from, as the level names it.
    string templatePath;
    // Archive the object's particle resources come from; the scene's when it is initialised.
    string sceneArchivePath;
    SceneShapeData shape;
    map<string, string> properties;
    // The types a level gave properties ("int", "float", "bool", "color", "file", "object"), by
    // property name, so that a saved level gives them back as they were read. A list, not a
    // map: few objects have any, and a map would take the part past its 512 bytes.
    vector<ReadPropertyType> propertyTypes;
    SceneLayerObject* ownerLayer = nullptr;
    // The scene's layer version the collision layers were last looked for at.
    uint64_t collisionLayerVersion = 0;
    uint64_t sequence = 0;
    // The last region query of its layer's grid that listed it, so a query lists it once.
    uint64_t gridStamp = 0;
    vector<SceneTriggerState> triggers;
    vector<SceneTriggerState> pendingTriggers;
    uint64_t triggerSequence = 1;
    SceneTriggerCallback onTriggerEvent;
    // The particle collision events of this update.
    vector<SceneParticleCollisionEvent> particleEvents;
};

// Copies the current geometry into the previous tick's.
inline void keepPreviousGeometry(SceneObject::PIMPL& o) {
    o.previousBox = o.shape.aabb;
    o.previousX = o.x;
    o.previousY = o.y;
    o.previousWidth = o.width;
    o.previousHeight = o.height;
    o.previousRotation = o.rotation;
}

// XXH3-64 of the type, seed 0, folded to 32 bits; 0 for an empty type.
uint32_t sceneTypeHash(const string& type);

}  // namespace Kestrova
