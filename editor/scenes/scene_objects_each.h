#pragma once
// Every object of a scene's object layers, for the commands that look at or take out objects of
// the whole map: each layer's objects are copied out first, so a visit may close its object.
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>

// Calls `visit(object, layer, slot)` for every object of every object layer of `scene`, layer
// after layer by slot and each layer's objects in its own order. Application thread only.
template <class Visit>
void forEachSceneObject(Kestrova::Scene& scene, Visit visit) {
    const int slots = scene.getLayerCount(Kestrova::SLT_NONE);
    for (int slot = 1; slot <= slots; ++slot) {
        Kestrova::SceneLayerObject* layer = scene.accessLayerObject(slot);
        if (!layer) continue;
        Kestrova::SceneLayerObject::ObjectList objects;
        layer->getObjects(objects);
        for (Kestrova::SceneObject* object : objects)
            if (object) visit(*object, *layer, slot);
    }
}
