#pragma once
// Objects of object layers: position, size, rotation and shape, and the record of a particle
// collision that the scene hands to the application.
#include <Kestrova/Memory.h>
#include <Kestrova/Physics.h>

#include <SDL3/SDL_rect.h>

#include <cstdint>

namespace Kestrova {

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
