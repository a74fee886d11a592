#include <Kestrova/Routines.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_object_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Objects marked for removal are still among the live ones until the sweep.
SceneLayerObject::PIMPL::~PIMPL() {
    for (SceneObject* object : liveObjects) delete object;
    for (SceneObject* object : pendingAdditions) delete object;
}

int SceneLayerObject::PIMPL::getParticleCollisionSet() { return particleCollisionSetId; }

void SceneLayerObject::PIMPL::sweepRemovedObjects() {
    for (SceneObject* object : removedObjects) {
        liveObjects.erase(std::find(liveObjects.begin(), liveObjects.end(), object));
        objectsById.erase(object->getID());
        delete object;
    }
    removedObjects.clear();
}

SceneLayerObject* SceneAccess::newObjectLayer(const string& name, int cellSize) {
    return new (std::nothrow) SceneLayerObject(name, cellSize);
}

SceneLayerObject::SceneLayerObject(const string& name, int cellSize) : SceneLayer(name) {
    objectPart = new (std::nothrow) PIMPL(cellSize < 1 ? 64 : cellSize);
    if (!objectPart) fatalError("Out of memory for SceneLayerObject allocation.");
}

SceneLayerObject::~SceneLayerObject() { delete objectPart; }

eSceneLayerType SceneLayerObject::getType() { return SLT_OBJECT; }

int SceneLayerObject::addObject(SceneObject* object) {
    if (!object) return -1;
    PIMPL& layer = *objectPart;
    SceneObject::PIMPL& o = SceneAccess::object(*object);
    if (o.ownerLayer || layer.closing) return -1;
    if (o.id == 0) {
        while (layer.objectsById.count(layer.nextAutoId)) ++layer.nextAutoId;
        o.id = layer.nextAutoId++;
    } else if (layer.objectsById.count(o.id)) {
        return -1;
    }
    layer.objectsById[o.id] = object;
    // Objects added by an object's update join after the walk over the live ones.
    (layer.updating ? layer.pendingAdditions : layer.liveObjects).push_back(object);
    o.ownerLayer = this;
    o.layerSlotId = -1;
    object->recalculateBounds();
    return o.id;
}

bool SceneLayerObject::closeObject(int id) {
    PIMPL& layer = *objectPart;
    auto found = layer.objectsById.find(id);
    if (found == layer.objectsById.end()) return false;
    // The object stays in the lists being walked until the scene's update has ended.
    SceneObject::PIMPL& o = SceneAccess::object(*found->second);
    if (!o.pendingDestruction) {
        o.pendingDestruction = true;
        layer.removedObjects.push_back(found->second);
    }
    return true;
}

SceneObject* SceneLayerObject::getObjectByID(int id) {
    auto found = objectPart->objectsById.find(id);
    return found == objectPart->objectsById.end() ? nullptr : found->second;
}

int SceneLayerObject::getObjectCount() { return static_cast<int>(objectPart->liveObjects.size()); }

void SceneLayerObject::getObjects(ObjectList& out) {
    out.clear();
    for (SceneObject* object : objectPart->liveObjects) {
        if (!object->isPendingDestruction()) out.push_back(object);
    }
}

bool SceneLayerObject::setSize(float width, float height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width < 0.0f || height < 0.0f) return false;
    SceneAccess::layer(*this).totalWidth = width;
    SceneAccess::layer(*this).totalHeight = height;
    return true;
}

int SceneLayerObject::update(Scene* scene, SceneLayerContext& context) {
    PIMPL& layer = *objectPart;
    int count = 0;
    layer.updating = true;
    for (size_t i = 0; i < layer.liveObjects.size(); ++i) {
        SceneObject* object = layer.liveObjects[i];
        if (object->isPendingDestruction()) continue;
        object->update(scene, context);
        ++count;
    }
    layer.updating = false;
    layer.liveObjects.insert(layer.liveObjects.end(), layer.pendingAdditions.begin(), layer.pendingAdditions.end());
    layer.pendingAdditions.clear();
    context.layerResults.objectCount = count;
    return 0;
}

int SceneLayerObject::render(Scene* scene, SceneLayerContext& context) {
    int count = 0;
    for (SceneObject* object : objectPart->liveObjects) {
        if (!object->isVisible() || object->isPendingDestruction()) continue;
        context.layerResults.currentObject = object;
        object->render(scene, context);
        ++count;
    }
    context.layerResults.currentObject = nullptr;
    context.layerResults.objectCount = count;
    return 0;
}

}  // namespace Kestrova
