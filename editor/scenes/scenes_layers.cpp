// The Scenes tab's layer list, the kind and filtered contents of the selected layer, the
// selection of an object picked in the preview, and the text view following the layer.
#include <Kestrova/GUI.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <array>
#include <cstdio>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_object_kind.h"
#include "shell/placement.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// updateLayerInfo uses the result unchecked as an index into its counts, so it has to stay between
// KIND_ALL and KIND_OCCLUDERS.
int contentKindOf(const SceneObject& object) { return sceneObjectKind(object.getType()); }

const char* layerKindText(eSceneLayerType type) {
    switch (type) {
    case SLT_NONE: return "Empty";
    case SLT_TILE: return "Tile layer";
    case SLT_OBJECT: return "Object layer";
    case SLT_IMAGE: return "Image layer";
    default: return "User layer";
    }
}

// The text of an object's entry: its name, a particle's resource or preset, a plain object's
// class, or "#" and its id.
Kestrova::string contentEntry(const SceneObject& object, int kind) {
    if (!object.getName().empty()) return object.getName();
    if (object.getType() == "ZovParticle") {
        for (const char* property : {"zovscn_particle", "zovscn_particle_preset"}) {
            const Kestrova::string value = object.getPropertyString(property, "");
            if (!value.empty()) return value;
        }
    }
    // An unnamed object of another kind, or one without a class, falls through to its id: id 12
    // reads "#12".
    if (kind == CtrlScenes::KIND_OBJECTS && !object.getType().empty()) return object.getType();
    char text[32];
    std::snprintf(text, sizeof text, "#%d", object.getID());
    return text;
}

}  // namespace

// Each slot from 1 to count gets an entry, empty ones included, so an entry's index is the layer's
// number. updateLayerInfo and handlePan use the selected index as the layer without converting it;
// skipping an empty slot would shift all layers after it. A null scene leaves the list empty.
void CtrlScenes::fillLayerList(Scene* scene, int count) {
    WidgetList* list = panel->getList(ID_LAYERS);
    if (!list) return;
    list->clearItems();
    for (int slot = 1; scene && slot <= count; ++slot) {
        char text[32];
        Kestrova::string layerName;
        if (scene->getLayerType(slot) == SLT_NONE)
            std::snprintf(text, sizeof text, "[empty] Layer %d", slot);
        else if (scene->getLayerName(slot, layerName) && !layerName.empty())
            std::snprintf(text, sizeof text, "%s", layerName.c_str());
        else
            std::snprintf(text, sizeof text, "Layer %d", slot);
        list->addItem(text);
    }
    // restoreLayerIndex is a request that is used once. With 3 requested and 5 layers, entry 3 is
    // selected and the request cleared; with only 2 layers, entry 1 is selected and the request
    // stays for a later fill.
    if (restoreLayerIndex >= 1 && restoreLayerIndex <= count) {
        list->setSelectedIndex(restoreLayerIndex);
        restoreLayerIndex = 0;
    } else {
        list->setSelectedIndex(1);
    }
}

// Rebuilds the contents list and contentObjects in step: entry n of the list is contentObjects[n -
// 1]. The pointers belong to the scene, so this must run again when its objects are replaced. With
// no valid layer selected, the kind reads "-" and all counts are 0.
void CtrlScenes::updateLayerInfo(Scene* scene) {
    WidgetComboBox* filter = panel->getComboBox(ID_CONTENTS_FILTER);
    WidgetList* contents = panel->getList(ID_CONTENTS);
    if (!filter || !contents) return;
    contentObjects.clear();
    contents->clearItems();
    std::array<int, KIND_OCCLUDERS + 1> counts{};

    const char* kind = "-";
    SceneLayerObject* objects = nullptr;
    WidgetList* layers = panel->getList(ID_LAYERS);
    const int layer = layers ? layers->getSelectedIndex() : 0;
    if (scene && layer >= 1 && layer <= scene->getLayerCount(SLT_NONE)) {
        kind = layerKindText(scene->getLayerType(layer));
        objects = scene->accessLayerObject(layer);
    }
    if (WidgetLabel* label = panel->getLabel(ID_LAYER_TYPE))
        label->setText(Kestrova::string("Type: ") + kind, centre(0), centre(0));

    if (objects) {
        SceneLayerObject::ObjectList list;
        objects->getObjects(list);
        for (SceneObject* object : list) {
            if (!object) continue;
            const int objectKind = contentKindOf(*object);
            // Counted before the filter applies, so the totals cover the whole layer. With 3
            // lights and 2 portals, a filter on lights lists 3 entries while the filter box reads
            // "All (5)", "Lights (3)" and "Portals (2)".
            ++counts[KIND_ALL];
            ++counts[size_t(objectKind)];
            if (contentFilter != KIND_ALL && contentFilter != objectKind) continue;
            contents->addItem(contentEntry(*object, objectKind));
            contentObjects.push_back(object);
        }
    }

    filter->clearItems();
    // The order must match the KIND_ values, which start at 1: a kind is at once the index into
    // counts, the name's position plus one, and the entry selected in the filter box.
    const char* names[] = {"All", "Objects", "Lights", "Effects", "Portals", "Occluders"};
    for (int entry = KIND_ALL; entry <= KIND_OCCLUDERS; ++entry) {
        char text[48];
        std::snprintf(text, sizeof text, "%s (%d)", names[entry - 1], counts[size_t(entry)]);
        filter->addItem(text);
    }
    filter->setSelectedIndex(contentFilter);
    contents->setSelectedIndex(contents->getItemCount() > 0 ? 1 : 0);
    if (objectEditorOpen && addLayerId <= 0) fillObjectEditor();
}

// The layer and contentFilter are set before updateLayerInfo because it reads both. The kind has
// to fit the object, or be KIND_ALL; otherwise the filter leaves the object out and the first
// entry stays selected.
void CtrlScenes::selectSceneObject(Scene* scene, SceneObject* object, int layerId, int kind) {
    if (!scene || !object || layerId <= 0 || kind < KIND_ALL || kind > KIND_OCCLUDERS) return;
    if (WidgetList* layers = panel->getList(ID_LAYERS)) layers->setSelectedIndex(layerId);
    showLayerRenderBit(layerId);
    contentFilter = kind;
    updateLayerInfo(scene);
    WidgetList* contents = panel->getList(ID_CONTENTS);
    for (size_t i = 0; contents && i < contentObjects.size(); ++i) {
        if (contentObjects[i] != object) continue;
        contents->setSelectedIndex(int(i) + 1);
        break;
    }
    onAction(ID_CONTENTS, contents ? contents->getSelectedIndex() : 0);
}

void CtrlScenes::scrollTextToLayer(int entry) {
    WidgetTextEdit* text = panel->getTextEdit(ID_TEXT);
    if (renderEnabled || !isTextDocument() || entry <= 0 || !text) return;
    char key[32];
    // The leading space keeps "gid" from matching, and the closing quote keeps layer 3 from
    // matching 30. The element and its id must stand on the same line to be found.
    std::snprintf(key, sizeof key, " id=\"%d\"", entry);
    const int lines = text->getLineCount();
    for (int line = 1; line <= lines; ++line) {
        const Kestrova::string content = text->getLine(line);
        const bool element = content.find("<layer") != Kestrova::string::npos ||
                             content.find("<objectgroup") != Kestrova::string::npos ||
                             content.find("<imagelayer") != Kestrova::string::npos ||
                             content.find("<group") != Kestrova::string::npos;
        if (!element || content.find(key) == Kestrova::string::npos) continue;
        int first = 0;
        text->getScroll(&first);
        text->setScroll(line - 1 - first, nullptr);
        if (WidgetSlider* slider = panel->getSlider(ID_TEXT_SCROLL)) slider->setValue(line - 1);
        return;
    }
}
