// What every layer element carries: its common attributes and the dialect's layer properties.
#include "scene/scene_access.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_log.h"
#include "scene/tmx_reader.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Both outputs are written before the id is checked, so on a refusal for a bad id the caller sees
// that id. When an attribute is missing they are left untouched. The texts are format strings:
// `badId` takes the id, `loading` takes the name and then the id.
bool readTMXLayerIdentity(XML& xml, const TMXLayerMessages& messages, int& layerId, string& name) {
    if (!xml.hasAttribute("id") || !xml.hasAttribute("name")) {
        sceneLog(LL_ERROR, messages.missingIdOrName);
        return false;
    }
    layerId = xml.getAttributeInt("id", 0);
    name = xml.getAttributeString("name", "");
    if (layerId <= 0) {
        sceneLog(LL_ERROR, messages.badId, layerId);
        return false;
    }
    sceneLog(LL_INFO, messages.loading, name.c_str(), layerId);
    return true;
}

// Creates the layer and fetches it by its id. Null means that the reason was logged and that no
// layer of this call is left behind. `a` and `b` go to createLayer unread.
SceneLayer* createTMXLayer(Scene& scene, eSceneLayerType type, const TMXLayerMessages& messages, int layerId,
                           const string& name, int a, int b) {
    if (scene.createLayer(name, type, layerId, a, b) < 0) {
        sceneLog(LL_ERROR, messages.createFailed, name.c_str(), layerId);
        return nullptr;
    }
    // Every type other than tile and object is fetched as an image layer, so a further type would
    // need a branch of its own here.
    SceneLayer* layer = type == SLT_TILE     ? static_cast<SceneLayer*>(scene.accessLayerTile(layerId))
                        : type == SLT_OBJECT ? static_cast<SceneLayer*>(scene.accessLayerObject(layerId))
                                             : static_cast<SceneLayer*>(scene.accessLayerImage(layerId));
    if (!layer) {
        sceneLog(LL_ERROR, messages.fetchFailed, name.c_str(), layerId);
        scene.closeLayer(layerId);
    }
    return layer;
}

// Bad numbers are logged and leave the layer's own value standing; they do not fail the load.
void readTMXLayerAttributes(XML& xml, SceneLayer& layer) {
    SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    const float opacity = xml.getAttributeFloat("opacity", 1.0f);
    // Visibility is set or cleared outright, whatever the flag was before, whereas the repeat
    // flags below are only ever switched on.
    if (xml.getAttributeInt("visible", 1) != 0)
        l.features |= SLF_RENDER;
    else
        l.features &= ~uint32_t(SLF_RENDER);
    const float parallaxX = xml.getAttributeFloat("parallaxx", 1.0f);
    const float parallaxY = xml.getAttributeFloat("parallaxy", 1.0f);
    // Parallax is taken as a pair: one bad factor discards the good one too.
    if (std::isfinite(parallaxX) && std::isfinite(parallaxY)) {
        l.parallaxX = parallaxX;
        l.parallaxY = parallaxY;
    } else {
        sceneLog(LL_WARNING, "[SceneMgr] Warning: parallax of layer '%s' is not a finite number and was ignored.\n",
                 l.name.c_str());
    }
    if (xml.getAttributeInt("repeatx", 0) != 0) l.features |= SLF_REPEAT_X;
    if (xml.getAttributeInt("repeaty", 0) != 0) l.features |= SLF_REPEAT_Y;
    if (!std::isfinite(opacity)) {
        sceneLog(LL_WARNING, "[SceneMgr] Warning: opacity of layer '%s' is not a finite number and was ignored.\n",
                 l.name.c_str());
        // Opacity is applied last, so this return skips nothing but the alpha. Anything added
        // below it would be skipped for a bad opacity as well.
        return;
    }
    // Opacity outside 0 to 1 is clamped, so 1.5 gives 255. The cast drops the fraction: 0.5 gives
    // 127, which the step below turns into 128, while 0.48 gives 122 and stays.
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    int alpha = static_cast<int>(clamped * 255.0f);
    // Half opacity is drawn as exactly half alpha, wherever the editor rounded it.
    if (alpha >= 123 && alpha <= 133) alpha = 128;
    l.alphaMod = alpha;
}

// Expects the cursor on the `properties` element and returns it there. The handler runs with the
// cursor on one `property` and must leave it there for nodeNext. Its answer is not used, so a
// property no handler knows is passed over silently.
void readTMXLayerProperties(XML& xml, SceneLayer& layer, TMXLayerPropertyHandler handler) {
    if (!xml.nodeChild()) return;
    do {
        string element;
        if (xml.nodeGetName(element) && element == "property" && xml.hasAttribute("name"))
            handler(xml, xml.getAttributeString("name", ""), layer);
    } while (xml.nodeNext());
    xml.nodeParent();
}

// False means that the name is not in the table. True covers a known name whose value was ignored
// with a warning, so a caller must not read it as success.
bool readTMXLayerProperty(XML& xml, const string& name, SceneLayer& layer) {
    SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    enum Kind { Float, Bool, Int };
    struct Entry {
        const char* name;
        Kind kind;
    };
    // The table decides how a value is checked, and the chain of comparisons below decides where
    // it goes. A new property needs an entry in both.
    static const Entry kEntries[] = {
        {"zovscn_position_x", Float}, {"zovscn_position_y", Float},   {"zovscn_speed_x", Float},
        {"zovscn_speed_y", Float},    {"zovscn_autoscroll", Bool},    {"zovscn_smoothscroll", Bool},
        {"zovscn_update", Bool},      {"zovscn_pause", Bool},         {"zovscn_cellgridcolor", Int},
    };
    const Entry* entry = nullptr;
    for (const Entry& e : kEntries)
        if (name == e.name) entry = &e;
    if (!entry) return false;
    bool flag = false;
    const bool usable = xml.hasAttribute("value") && (entry->kind != Bool || parseTMXBool(xml, flag));
    if (!usable) {
        sceneLog(LL_WARNING, "[SceneMgr] Warning: property '%s' on layer '%s' is missing 'value' and was ignored.\n",
                 name.c_str(), l.name.c_str());
        return true;
    }
    // Integers and booleans get 0 here, which lets them through the finite test meant for floats.
    const float number = entry->kind == Float ? xml.getAttributeFloat("value", 0.0f) : 0.0f;
    if (!std::isfinite(number)) {
        sceneLog(LL_WARNING,
                 "[SceneMgr] Warning: property '%s' on layer '%s' is not a finite number and was ignored.\n",
                 name.c_str(), l.name.c_str());
        return true;
    }
    if (name == "zovscn_position_x") {
        // The earlier and drawn positions start equal to the new one, so none of them still holds
        // the place from before the property was read.
        l.position.x = l.previous.x = l.older.x = l.drawn.x = number;
    } else if (name == "zovscn_position_y") {
        l.position.y = l.previous.y = l.older.y = l.drawn.y = number;
    } else if (name == "zovscn_speed_x") {
        l.camera.params.autoscrollSpeedX = number;
    } else if (name == "zovscn_speed_y") {
        l.camera.params.autoscrollSpeedY = number;
    } else if (name == "zovscn_cellgridcolor") {
        l.cellGridColor = static_cast<uint32_t>(xml.getAttributeInt("value", 0));
    } else if (flag) {
        if (name == "zovscn_autoscroll") l.camera.mode = SCM_AUTOSCROLL;
        if (name == "zovscn_smoothscroll") l.features |= SLF_SMOOTH;
        if (name == "zovscn_update") l.features |= SLF_UPDATE;
        if (name == "zovscn_pause") l.features |= SLF_PAUSED;
    }
    return true;
}

}  // namespace Kestrova
