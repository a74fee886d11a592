// Whether a template document already on disk, or in the archive saved into, can stand for an
// object being saved: reading the saved object applies its attributes on top of the template's,
// so everything the template has and the object does not write comes back into the object.
#include "scene/scene_access.h"
#include "scene/scene_object_pimpl.h"
#include "scene/tmx_reader.h"
#include "scene/tmx_writer.h"

#include <cmath>

namespace Kestrova {

namespace {

constexpr const char* kShapeColorProperty = "zovscn_shape_color";
constexpr uint32_t kDefaultShapeColor = 0x808080FFu;

bool addsSomething(const SceneObject::PIMPL& fromTemplate, const SceneObject::PIMPL& o) {
    const auto unrotated = [](float degrees) { return std::fabs(degrees) <= 0.0001f; };
    if ((!fromTemplate.name.empty() && o.name.empty()) || (!fromTemplate.type.empty() && o.type.empty())) return true;
    if (!unrotated(fromTemplate.rotation) && unrotated(o.rotation)) return true;
    if (!fromTemplate.visible && o.visible) return true;
    if (fromTemplate.shape.kind != SST_RECTANGLE && o.shape.kind == SST_RECTANGLE) return true;
    for (const auto& property : fromTemplate.properties) {
        const bool written = property.first == kShapeColorProperty ? o.shapeColor != kDefaultShapeColor
                                                                   : o.properties.count(property.first) != 0;
        if (!written) return true;
    }
    return false;
}

}  // namespace

bool templateKeepsObject(SceneSaveContext& c, const string& relativePath, const SceneObject::PIMPL& o) {
    TMXLoadContext reading;
    reading.scene = c.scene;
    if (c.archiveMode()) {
        reading.fromKdc = true;
        reading.kdcPath = c.archivePath;
        reading.resourceBase = c.archivePath;
    } else {
        reading.resourceBase = c.directory;
        reading.levelFile = c.mapPath;
    }
    SceneObject* fromTemplate = loadTMXTemplate(reading, relativePath, o.type);
    const bool keeps = fromTemplate && !addsSomething(SceneAccess::object(*fromTemplate), o);
    delete fromTemplate;
    return keeps;
}

}  // namespace Kestrova
