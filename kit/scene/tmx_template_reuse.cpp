// Whether a template document already on disk, or in the archive saved into, can stand for the
// objects being saved: reading a saved object applies its attributes on top of the template's,
// so everything the template has and the object does not write comes back into the object.
#include "scene/scene_access.h"
#include "scene/scene_object_pimpl.h"
#include "scene/tmx_reader.h"
#include "scene/tmx_writer.h"

#include <cmath>

namespace Kestrova {

namespace {

bool unrotated(float degrees) { return std::fabs(degrees) <= 0.0001f; }

bool addsSomething(const SceneObject::PIMPL& fromTemplate, const SceneObject::PIMPL& o) {
    if ((!fromTemplate.name.empty() && o.name.empty()) || (!fromTemplate.type.empty() && o.type.empty())) return true;
    if (!unrotated(fromTemplate.rotation) && unrotated(o.rotation)) return true;
    if (!fromTemplate.visible && o.visible) return true;
    if (fromTemplate.shape.kind != SST_RECTANGLE && o.shape.kind == SST_RECTANGLE) return true;
    for (const auto& property : fromTemplate.properties)
        if (o.properties.count(property.first) == 0) return true;
    return false;
}

}  // namespace

bool templateKeepsObjects(SceneSaveContext& c, const string& relativePath,
                          const vector<const SceneObject::PIMPL*>& objects) {
    if (objects.empty()) return true;
    TMXLoadContext reading;
    reading.scene = c.scene;
    if (c.archiveMode()) {
        reading.fromKdc = true;
        reading.kdcPath = c.storedArchive();
        reading.resourceBase = c.storedArchive();
    } else {
        reading.resourceBase = c.directory;
        reading.levelFile = c.mapPath;
    }
    SceneObject* fromTemplate = loadTMXTemplate(reading, relativePath, objects.front()->type);
    bool keeps = fromTemplate != nullptr;
    for (const SceneObject::PIMPL* o : objects)
        if (keeps && addsSomething(SceneAccess::object(*fromTemplate), *o)) keeps = false;
    delete fromTemplate;
    return keeps;
}

void keepOnlyWhatObjectHas(SceneObject::PIMPL& shared, const SceneObject::PIMPL& o) {
    if (o.name.empty()) shared.name.clear();
    if (o.type.empty()) shared.type.clear();
    if (unrotated(o.rotation)) shared.rotation = 0.0f;
    if (o.visible) shared.visible = true;
    if (o.shape.kind == SST_RECTANGLE && shared.shape.kind != SST_RECTANGLE) shared.shape = SceneShapeData();
    for (auto property = shared.properties.begin(); property != shared.properties.end();) {
        if (o.properties.count(property->first) == 0)
            property = shared.properties.erase(property);
        else
            ++property;
    }
}

}  // namespace Kestrova
