#pragma once
// Objects of object layers: position, size, rotation and shape, and the record of a particle
// collision that the scene hands to the application.
#include <Kestrova/Memory.h>
#include <Kestrova/Physics.h>

#include <SDL3/SDL_rect.h>

#include <cstdint>
#include <functional>

namespace Kestrova {

class ParticleEmitter;
class Scene;
class SceneLayerObject;
struct SceneLayerContext;

enum eSceneShapeType : uint32_t {
    SST_RECTANGLE = 0,
    SST_ELLIPSE = 1,
    SST_POINT = 2,
    SST_POLYGON = 3,
    SST_POLYLINE = 4,
    SST_TILE = 5,
};

// A shape: its kind, its points (polygons and polylines, relative to the object's position,
// unrotated) and its box; for an object's own shape the box is the world box kept current by
// SceneObject::recalculateBounds.
struct KESTROVA_API SceneShapeData {
    uint32_t kind = SST_RECTANGLE;
    vector<SDL_FPoint> points;
    Physics::AABB aabb;

    // The unrotated box of the shape placed at (x, y) with size (w, h): the box of the points
    // for polygons and polylines, else the rectangle (x, y, w, h).
    void calculateAABB(float x, float y, float w, float h);
};

// A region attached to an object, tested against the objects of one or all object layers at
// every update of the owner's layer. The application fills it and hands it over by value.
struct KESTROVA_API SceneObjectTrigger {
    // Identifies the trigger within its object; never empty.
    string name;
    bool enabled = true;
    // The region in the owner's local coordinates; its box is the local box.
    SceneShapeData shape;
    // Time inside after which the one stay event of a visit is raised.
    uint32_t stayDelayMs = 0;
    // After an exit, how long the same object cannot enter again; 0 = not at all.
    uint32_t cooldownMs = 0;
    // Evaluation order within the object, ascending.
    int32_t priority = 0;
    // Below 0: the owner's layer; 0: every object layer; above 0: that layer id.
    int32_t targetLayer = -1;
    bool ignoreSelf = true;
    // PCM_BOX compares boxes; any other value also tests the shapes.
    ePhysicsCollisionMode collisionMode = PCM_BOX;
    // Type hashes an object must have (any of them; empty = every type), and that exclude it.
    vector<uint32_t> includeTypes;
    vector<uint32_t> excludeTypes;

    // Add the type's hash once; an empty type is ignored.
    void addIncludeType(const string& type);
    void addExcludeType(const string& type);
};

enum eSceneTriggerEventType : int {
    STE_ENTER = 0,
    STE_STAY = 1,
    STE_EXIT = 2,
};

// What the trigger callbacks of the owner, its layer and the scene receive, in that order.
struct KESTROVA_API SceneTriggerEvent {
    eSceneTriggerEventType type = STE_ENTER;
    // The layer being updated (the owner's) and the layer of the other object.
    int layerId = 0;
    int otherLayerId = 0;
    SceneObject* object = nullptr;
    // On exit null when the other object no longer exists in its layer.
    SceneObject* other = nullptr;
    // Valid during the callback only.
    const char* triggerName = nullptr;
    // 0 on enter; the time inside on stay and exit.
    uint32_t timeMs = 0;
};

using SceneTriggerCallback = std::function<void(const SceneTriggerEvent&)>;

// One object of an object layer. Applications may derive from it and override initialize,
// update and render; objects are handled through pointers and never copied.
class KESTROVA_API SceneObject : public CMemAllocator {
public:
    SceneObject();
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual void initialize();
    virtual void update(Scene* scene, SceneLayerContext& context);
    virtual void render(Scene* scene, SceneLayerContext& context);

    // Position of the top-left corner of the unrotated local box, size, rotation in degrees
    // (clockwise on screen).
    float getX() const;
    float getY() const;
    float getWidth() const;
    float getHeight() const;
    float getRotationDeg() const;
    int getID() const;
    const string& getName() const;
    const string& getType() const;
    const SceneShapeData& getShape() const;
    bool isVisible() const;
    bool isPendingDestruction() const;
    // True only for a "ZovPortal" whose portal is closed.
    bool isPortalClosed() const;

    // Recomputes the world box from position, size, rotation and shape: the box of the turned
    // corners of the local box, or of the turned points of a polygon or polyline.
    void recalculateBounds();
    // The world point lies in the object's world box (min edges in, max edges out).
    bool containsPoint(float x, float y) const;
    // The two world boxes overlap (touching edges do not); out, when given, receives the
    // intersection. False for a null other.
    bool overlapsObject(const SceneObject* other, SDL_FRect* out) const;

    // Refused (false) while the object belongs to a layer.
    bool setName(const string& name);
    bool setType(const string& type);
    void setVisible(bool visible);
    // Non-finite coordinates are ignored.
    void setPosition(float x, float y, bool resetInterpolation = false);
    // False for negative or non-finite sizes.
    bool setSize(float width, float height);
    // False for a non-finite angle.
    bool setRotationDeg(float degrees);
    // False for a kind above 5, a tile kind without a tile id, or non-finite points; the box
    // given is ignored and recomputed.
    bool setShape(const SceneShapeData& shape);
    // Only for a "ZovPortal": stores the state and writes it as zovscn_portal_closed.
    bool setPortalClosed(bool closed);

    // Properties are text by name. The typed getters answer the default when the property is
    // absent (or, for floats, not wholly a number). Before the object joins a layer or is
    // initialised every property may be set or removed; afterwards only the kit's own ones
    // its class may change, with valid values, and nothing may be removed: a refusal answers
    // false and the default log says why. A "ZovParticle" reads zovscn_particle (an effect
    // block of the level's archive, or a kdc:// address) or else zovscn_particle_preset once,
    // when it is initialised, so both are set before SceneLayerObject::addObject; a preset
    // name matches a built-in preset exactly ("FIRE", not "fire"), and an object whose
    // effect cannot be made stays without an emitter, with the reason logged.
    bool getPropertyBool(const string& name, bool defaultValue) const;
    float getPropertyFloat(const string& name, float defaultValue) const;
    int getPropertyInt(const string& name, int defaultValue) const;
    string getPropertyString(const string& name, const string& defaultValue) const;
    bool hasProperty(const string& name) const;
    bool setProperty(const string& name, const string& value);
    bool removeProperty(const string& name);

    // The emitter of a "ZovParticle" object; null without one.
    ParticleEmitter* getParticleEmitter() const;

    // Triggers, kept by ascending priority (equal priorities in the order they came). Names
    // are unique within the object; edits made from a trigger callback take effect after the
    // object's current evaluation.
    bool addTrigger(const SceneObjectTrigger& trigger);
    bool updateTrigger(const SceneObjectTrigger& trigger);
    bool removeTrigger(const string& name);
    void clearTriggers();
    bool setTriggerEnabled(const string& name, bool enabled);
    bool getTrigger(const string& name, SceneObjectTrigger* out) const;
    int getTriggerCount() const;
    // An empty function removes the callback.
    void setOnTriggerEvent(const SceneTriggerCallback& callback);

    class PIMPL;

private:
    friend struct SceneAccess;
    PIMPL* objectPart = nullptr;
};

// Makes the application's own objects while a level is read: asked with the object's class
// (Tiled's type) for every object except particle emitters; null leaves it a plain object.
// What it returns belongs to the reader, then to the layer the object joins.
class KESTROVA_API ISceneObjectFactory {
public:
    virtual ~ISceneObjectFactory() = default;
    virtual SceneObject* createObject(const string& type) = 0;
};

// A particle collision as the particle manager reports it (emitterId, the object layer whose
// collision set was tested, the sweep hit) and as the scene completes it for the application's
// callback: which object's particles hit which object, how often in this update, where the
// first hit was and the normal there.
struct KESTROVA_API SceneParticleCollisionEvent {
    int emitterId = 0;
    SceneLayerObject* layer = nullptr;
    PhysicsSweepHit hit;
    int sourceLayerId = -1;
    int sourceObjectId = 0;
    int hitLayerId = -1;
    int hitObjectId = 0;
    SceneObject* sourceObject = nullptr;
    SceneObject* hitObject = nullptr;
    int count = 0;
    float hitX = 0.0f;
    float hitY = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    float deltaTime = 0.0f;
};

}  // namespace Kestrova
