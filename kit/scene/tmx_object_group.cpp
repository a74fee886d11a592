// Object layers of a level: the `objectgroup` element, its properties and its objects, each
// made by the application's factory or plain, optionally from a template.
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"
#include "scene/tmx_reader.h"

namespace Kestrova {

namespace {

bool readTMXObjectGroupProperty(XML& xml, const string& name, SceneLayer& layer) {
    if (readTMXLayerProperty(xml, name, layer)) return true;
    // The cast holds because this handler is passed only for a layer created as SLT_OBJECT.
    SceneLayerObject::PIMPL& objects = SceneAccess::objects(static_cast<SceneLayerObject&>(layer));
    string mode;
    if (!readTMXPropertyValue(xml, mode)) return true;
    if (name == "zovscn_spatialgridcellsize") {
        // A missing value reads as 0 and, like a negative one, leaves the present grid alone.
        const int size = xml.getAttributeInt("value", 0);
        if (size > 0) objects.rebuildGrid(size);
    } else if (name == "zovscn_draworder_mode") {
        // The position in this list is the stored mode, so "feet" gives 2 and the order must not
        // change. An unknown word keeps the mode taken from the draworder attribute.
        const char* const modes[] = {"index", "topdown", "feet", "z", "z_feet"};
        for (int i = 0; i < 5; ++i)
            if (mode == modes[i]) objects.renderOrderMode = i;
    }
    return true;
}

// Applies the template or makes the object, reads the element into it and hands it to the
// layer; true when the layer took it.
bool readMapObject(TMXLoadContext& context, SceneLayerObject& layer) {
    XML& xml = *context.xml;
    Scene& scene = *context.scene;
    const string name = xml.getAttributeString("name", "");
    string type = xml.getAttributeString("type", "");
    if (type.empty()) type = xml.getAttributeString("class", "");
    SceneObject* object = nullptr;
    if (xml.hasAttribute("template")) {
        const string templatePath = xml.getAttributeString("template", "");
        // The class stated by the map element goes along, and is empty when the element names
        // none.
        object = loadTMXTemplate(context, templatePath, type);
        if (!object) {
            sceneLog(LL_ERROR, "Error: could not load template '%s' for object '%s'. Object skipped.\n",
                     templatePath.c_str(), name.c_str());
            // Has to follow the log call directly, because recordStrictError adopts the latest
            // warning as the load's problem.
            context.recordStrictError(EC_MAP_REFUSED);
            return false;
        }
        SceneAccess::object(*object).templatePath = templatePath;
    } else {
        object = createTMXObject(scene, type);
        if (!object) {
            sceneLog(LL_WARNING, "Warning: could not create object '%s'.\n", name.c_str());
            context.recordStrictError(EC_MAP_REFUSED);
            return false;
        }
    }
    SceneObject::PIMPL& o = SceneAccess::object(*object);
    // Runs over the values a template left in the object, so only what the map element states is
    // replaced. The folder is null for an archive, where there is no directory to resolve file
    // properties against.
    if (!readTMXObject(xml, *object, context.fromKdc ? nullptr : &context.resourceBase)) {
        sceneLog(LL_WARNING, "Warning: object '%s' has invalid geometry. Object skipped.\n", name.c_str());
        context.recordStrictError(EC_MAP_REFUSED);
        // Until the layer takes the object it belongs to this function, so each failure from here
        // on deletes it.
        delete object;
        return false;
    }
    float tileWidth = 0.0f, tileHeight = 0.0f;
    // A tile object without a size of its own takes its tile's, each dimension separately: a
    // stated width of 48 stays while a missing height is filled in.
    if (o.tileGid != 0 && (o.width <= 0.0f || o.height <= 0.0f) && getTileObjectSize(scene, *object, tileWidth, tileHeight)) {
        if (o.width <= 0.0f) o.width = tileWidth;
        if (o.height <= 0.0f) {
            o.height = tileHeight;
            // The move from bottom to top edge that readTMXObject left out because the height was
            // still 0: y 64 with a tile 16 high becomes 48. A positive height was handled there
            // and does not come here, so the shift happens once.
            if (xml.hasAttribute("y")) o.y -= tileHeight;
        }
    }
    // Waits until size and y are final, since both may have changed just above.
    object->recalculateBounds();
    SceneLayerObject::PIMPL::initializeOnce(*object, &scene);
    // A missing emitter is reported and recorded for a strict load, but the object still goes on
    // to the layer.
    if (o.type == "ZovParticle" && o.emitterId <= 0) {
        noteSceneLoadProblem("The particle effect of object '" + o.name + "' could not be made.");
        context.recordStrictError(EC_MAP_REFUSED);
    }
    // A negative result means the layer refused the object, so it is still ours to delete.
    if (layer.addObject(object) < 0) {
        sceneLog(LL_WARNING, "Warning: object '%s' (ID %d) was skipped.\n", o.name.c_str(), o.id);
        context.recordStrictError(EC_MAP_REFUSED);
        delete object;
        return false;
    }
    return true;
}

}  // namespace

int readTMXObjectGroup(TMXLoadContext& context, int& layerId) {
    // Filled by position: the order and the placeholders must match the fields of
    // TMXLayerMessages.
    static const TMXLayerMessages kMessages = {
        "Error: objectgroup missing mandatory attributes (id/name).\n", "Error: objectgroup ID %d must be greater than 0.\n",
        "Loading Object Layer '%s' (ID %d)...\n", "Error: failed to create object layer '%s' (ID %d).\n",
        "Error: failed to retrieve object layer for '%s' (ID %d).\n"};
    XML& xml = *context.xml;
    Scene& scene = *context.scene;
    string name;
    if (!readTMXLayerIdentity(xml, kMessages, layerId, name)) return -1;
    SceneLogIndent indent(2);
    auto* layer = static_cast<SceneLayerObject*>(createTMXLayer(scene, SLT_OBJECT, kMessages, layerId, name, 0, 0));
    if (!layer) return -1;
    // Without the attribute the mode is 1, "topdown". Set before the children are read, so that
    // the property zovscn_draworder_mode can override it.
    SceneAccess::objects(*layer).renderOrderMode = xml.getAttributeString("draworder", "") == "index" ? 0 : 1;
    // Multiplied in 64 bits because the product can exceed an int: 100000 tiles of 32768 make
    // 3276800000.
    layer->setSize(float(int64_t(context.mapWidth) * context.tileWidth),
                   float(int64_t(context.mapHeight) * context.tileHeight));
    readTMXLayerAttributes(xml, *layer);
    SceneAccess::layer(*layer).features |= SLF_UPDATE;

    // Counts only objects the layer took. A skipped object does not fail the layer, which still
    // returns 0; the context keeps the first strict error.
    int added = 0;
    if (xml.nodeChild()) {
        do {
            string child;
            xml.nodeGetName(child);
            if (child == "properties")
                readTMXLayerProperties(xml, *layer, readTMXObjectGroupProperty);
            else if (child == "object" && readMapObject(context, *layer))
                ++added;
        } while (xml.nodeNext());
        xml.nodeParent();
    }
    sceneLog(LL_INFO, "ObjectLayer '%s' with ID '%d' loaded (%d objects).\n", name.c_str(), layerId, added);
    return 0;
}

}  // namespace Kestrova
