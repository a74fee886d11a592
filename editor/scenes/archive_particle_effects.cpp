// The particle effects a map takes from an archive, found and left out of a copy of the map.
#include "scenes/archive_particle_effects.h"

#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>

using namespace Kestrova;

namespace {

// Calls `visit` (object, its layer) for every object whose effect comes from an archive.
template <class Visit>
void forEachArchiveEffect(Scene& scene, Visit visit) {
    const int count = scene.getLayerCount(SLT_NONE);
    for (int slot = 1; slot <= count; ++slot) {
        SceneLayerObject* layer = scene.accessLayerObject(slot);
        if (!layer) continue;
        SceneLayerObject::ObjectList objects;
        layer->getObjects(objects);
        for (SceneObject* object : objects)
            if (object && object->getType() == "ZovParticle" && !object->getPropertyString("zovscn_particle", "").empty())
                visit(*object, *layer);
    }
}

}  // namespace

bool holdsArchiveParticleEffects(Scene& scene) {
    bool found = false;
    forEachArchiveEffect(scene, [&found](SceneObject&, SceneLayerObject&) { found = true; });
    return found;
}

vector<string> dropArchiveParticleEffects(Scene& scene) {
    vector<string> dropped;
    forEachArchiveEffect(scene, [&dropped](SceneObject& object, SceneLayerObject& layer) {
        const string name = object.getName();
        dropped.push_back("the particle effect \"" + object.getPropertyString("zovscn_particle", "") + "\" of " +
                          (name.empty() ? string("an object without a name") : "the object \"" + name + "\""));
        layer.closeObject(object.getID());
    });
    return dropped;
}
