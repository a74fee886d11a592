// The open document's two forms kept in step: the text shown in the editor and stored in the
// archive, and the kit Scene built from a map's text for the preview.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>
#include <Kestrova/XML.h>

#include <cstdio>
#include <cstring>

#include "scenes/ctrl_scenes.h"
#include "scenes/map_viewport_scope.h"
#include "scenes/map_viewport_text.h"
#include "scenes/scene_load_back.h"
#include "scenes/stored_document_replace.h"
#include "shell/editor_note.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/stored_level_guard.h"
#include "tabs/hex_color.h"
#include "tabs/stored_item_aside.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr const char* NOUN = "TileMap";

// What the Scenes tab calls a document of its list by its name: a map, tile set or template.
const char* documentNoun(const Kestrova::string& name) {
    const Kestrova::string extension = CtrlScenes::getLowerExtension(name);
    return extension == "tsx" ? "TileSet" : extension == "tx" ? "Template" : NOUN;
}
constexpr int NOTE_LIFETIME = 2000;
// Long enough to read why a map shows as text alone.
constexpr int REFUSAL_NOTE_LIFETIME = 6000;

// Reloads of a map's text load their scene under a name of their own while the old one lives.
int textReloadCounter = 0;

Main& kit() { return Main::instance(); }

bool sameBytes(const char* a, int aLength, const uint8_t* b, int bLength) {
    return aLength == bLength && (aLength == 0 || std::memcmp(a, b, size_t(aLength)) == 0);
}

// Whether every tile layer of a freshly built scene has the tile sets it draws from (one
// without them refuses to update). The layers keep the features the map gives them, so that
// the preview plays the map as a game does.
bool tileLayersReady(Scene& scene) {
    const int count = scene.getLayerCount(SLT_NONE);
    for (int slot = 1; slot <= count; ++slot) {
        if (scene.getLayerType(slot) != SLT_TILE || (scene.getLayerFeatures(slot) & SLF_UPDATE)) continue;
        if (!scene.setLayerFeatures(slot, SLF_UPDATE, true)) return false;
        scene.setLayerFeatures(slot, SLF_UPDATE, false);
    }
    return true;
}

}  // namespace

int CtrlScenes::refreshDocument() {
    if (!sceneText) return -1;
    const Kestrova::string name = itemName();
    const Kestrova::string extension = getLowerExtension(name);

    for (int id : {ID_LAYERS, ID_CONTENTS})
        if (WidgetList* list = panel->getList(id)) list->clearItems();
    for (int id : {ID_REMOVE_CONTENT, ID_EDIT_CONTENT})
        if (Widget* widget = panel->getWidgetByID(id)) widget->disable();
    clearObjectLists();
    contentObjects.clear();
    contentFilter = KIND_ALL;
    if (WidgetCheckBox* show = panel->getCheckBox(ID_SHOW_LAYER)) show->setChecked(false);
    updateLayerInfo(nullptr);

    const char* kind = "Unknown type";
    if (extension == "tmx")
        kind = isNativeScene() ? "DIZUDUZO" : "Tiled Map";
    else if (extension == "tsx")
        kind = "Tiled TileSet";
    else if (extension == "tx")
        kind = "Tiled Template";
    if (WidgetLabel* type = panel->getLabel(ID_TYPE)) {
        type->setText(kind, centre(0), centre(0));
        type->setPosition(centre(0), top(241));
    }

    if (extension != "tmx") {
        if (sceneId > 0) kit().sceneMgr().close(sceneId);
        sceneId = 0;
        for (int id : {ID_RENDER, ID_LIGHTING_PREVIEW, ID_EFFECTS_PREVIEW})
            if (WidgetCheckBox* box = panel->getCheckBox(id)) {
                box->setChecked(false);
                box->disable();
            }
        renderEnabled = false;
        updateLayerInfo(nullptr);
    } else {
        if (WidgetCheckBox* render = panel->getCheckBox(ID_RENDER)) render->enable();
        if (sceneId <= 0 && loadSceneFromText(name) != 0) {
            if (WidgetList* layers = panel->getList(ID_LAYERS)) layers->clearItems();
            if (WidgetCheckBox* show = panel->getCheckBox(ID_SHOW_LAYER)) show->setChecked(false);
            updateLayerInfo(nullptr);
        }
    }
    showText();
    return 0;
}

int CtrlScenes::loadSceneFromText(const Kestrova::string& sceneName) {
    if (getLowerExtension(sceneName) != "tmx" || !sceneText || sceneTextLength <= 0) return -1;
    if (sceneId > 0) {
        if (kit().sceneMgr().close(sceneId) != 0) return -1;
        sceneId = 0;
        clearObjectLists();
        contentObjects.clear();
    }
    const int id = kit().sceneMgr().loadFromBuffer(sceneText, sceneTextLength, sceneName, globalStatus->filePath,
                                                   nullptr);
    sceneRefusal = id > 0 ? Kestrova::string() : sceneLoadBackReason(id, kit().sceneMgr().getLoadError());
    if (id <= 0) return -1;
    mapViewport = loadedMapViewport = mapViewportOfText(sceneText, sceneTextLength);
    return showScene(id);
}

int CtrlScenes::showScene(int id) {
    Scene* scene = kit().sceneMgr().get(id);
    if (!scene) {
        kit().sceneMgr().close(id);
        return -1;
    }
    enableObjectOverlays(scene);
    sceneId = id;
    const int count = scene->getLayerCount(SLT_NONE);
    if (count > 0) {
        fillLayerList(scene, count);
        if (const int layer = validSelectedLayer()) {
            showLayerRenderBit(layer);
            for (int widget : {ID_REMOVE_LAYER, ID_SHOW_LAYER})
                if (Widget* w = panel->getWidgetByID(widget)) w->enable();
        }
    }
    collectSceneObjects(scene);
    for (int widget : {ID_LAYERS, ID_ADD_LAYER})
        if (Widget* w = panel->getWidgetByID(widget)) w->enable();
    syncViewportFields(scene);

    if (WidgetCheckBox* lighting = panel->getCheckBox(ID_LIGHTING_PREVIEW))
        lighting->setChecked(scene->isLightingEnabled());
    if (WidgetNumberEdit* intensity = panel->getNumberEdit(ID_LIGHTING_INTENSITY))
        intensity->setValue(scene->getLightingAmbientIntensity());
    const unsigned ambient = scene->getLightingAmbient();
    const uint8_t r = uint8_t(ambient >> 24), g = uint8_t(ambient >> 16), b = uint8_t(ambient >> 8);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_AMBIENT)) field->setText(formatHexColor(r, g, b));
    if (Widget* swatch = panel->getWidgetByID(ID_AMBIENT_SWATCH)) swatch->setBackgroundColor(r, g, b, -1);
    if (WidgetCheckBox* effects = panel->getCheckBox(ID_EFFECTS_PREVIEW)) effects->setChecked(scene->isEffectsEnabled());

    readViewportFields(&viewportWidth, &viewportHeight);
    WidgetCheckBox* custom = panel->getCheckBox(ID_SET_VIEWPORT);
    viewportCustom = custom && custom->isChecked();
    applyViewport();
    sceneChanged = false;
    restoreRender = false;
    return 0;
}

void CtrlScenes::tellSceneRefused(bool untilClosed) {
    Kestrova::string text = itemName();
    text.insert(0, 1, '"');
    text += "\" cannot be shown in the preview: the kit does not load it.\n\n" + sceneRefusal +
            "\n\nIts text can still be edited and saved.";
    if (untilClosed)
        kit().tool().messageBox(NOUN, text, MB_BUTTON_OK, MB_TYPE_WARNING);
    else
        showNote(NOUN, text, MB_TYPE_WARNING, REFUSAL_NOTE_LIFETIME);
}

int CtrlScenes::reloadFromText(bool* changed, Kestrova::string& refusal) {
    *changed = false;
    refusal.clear();
    const Kestrova::string name = itemName();
    if (name.empty() || !isTextDocument()) return -1;
    char* joined = nullptr;
    int length = 0;
    if (joinTextEdit(ID_TEXT, lineEnding, trailingNewline, &joined, &length) != 0) return -1;
    if (sameBytes(joined, length, sceneText, sceneTextLength)) {
        CMem::free(joined);
        return 0;
    }
    *changed = true;
    uint8_t* text = reinterpret_cast<uint8_t*>(joined);

    if (getLowerExtension(name) != "tmx") {
        const int xml = kit().xmlMgr().loadFromBuffer(text, length, name);
        if (xml <= 0) {
            CMem::free(text);
            return -1;
        }
        kit().xmlMgr().close(xml);
        replaceSceneText(text, length);
        prepareSceneBlock(name);
        return 0;
    }

    Scene* old = loadedScene();
    const Kestrova::string oldName = old ? old->getName() : Kestrova::string();
    Kestrova::string loadName = name;
    if (old) {
        char counted[64];
        std::snprintf(counted, sizeof counted, "__scene_text_reload_%d.tmx", textReloadCounter++);
        loadName = counted;
    }
    const int id = kit().sceneMgr().loadFromBuffer(text, length, loadName, globalStatus->filePath, nullptr);
    if (id <= 0) refusal = kit().sceneMgr().getLoadError();
    Scene* scene = id > 0 ? kit().sceneMgr().get(id) : nullptr;
    if (scene) {
        enableObjectOverlays(scene);
        if (!tileLayersReady(*scene)) scene = nullptr;
    }
    if (!scene) {
        if (id > 0) kit().sceneMgr().close(id);
        CMem::free(text);
        return -1;
    }
    if (old) {
        clearObjectLists();
        contentObjects.clear();
        kit().sceneMgr().close(sceneId);
    }
    sceneId = id;
    mapViewport = loadedMapViewport = mapViewportOfText(text, length);
    if (!oldName.empty()) kit().sceneMgr().setName(id, oldName);
    replaceSceneText(text, length);
    prepareSceneBlock(name);
    fillLayerList(scene, scene->getLayerCount(SLT_NONE));
    collectSceneObjects(scene);
    syncViewportFields(scene);
    applyViewport();
    if (const int layer = validSelectedLayer()) showLayerRenderBit(layer);
    sceneChanged = true;
    return 0;
}

int CtrlScenes::serializeSceneToText() {
    Scene* scene = loadedScene();
    const Kestrova::string name = itemName();
    if (!scene || name.empty()) return -1;
    uint8_t* text = nullptr;
    int length = 0;
    // The text names every tile set where it is stored now: a copy the save will make does
    // not exist yet, and the text must load again when the user edits it.
    const MapViewportScope ownViewport(scene, mapViewport);
    if (scene->serializeToBuffer(text, length, name, name, globalStatus->filePath, false) != 0 || !text) return -1;
    // The shell's loader needs the text in the editor's memory like every other document.
    uint8_t* owned = static_cast<uint8_t*>(CMem::alloc(size_t(length > 0 ? length : 1), EDITOR_MEMORY_MODULE));
    if (!owned) {
        CMem::free(text);
        return -1;
    }
    std::memcpy(owned, text, size_t(length));
    CMem::free(text);
    replaceSceneText(owned, length);
    prepareSceneBlock(name);
    showText();
    textRefused = false;
    return 0;
}

int CtrlScenes::saveItem() {
    Kestrova::string name;
    if (!requireName(name, NOUN, "TileMap name cannot be empty.")) return -1;
    // The boxes of the save call what is saved by its kind.
    const char* noun = documentNoun(name);
    // The object editor's values are part of what the user sees of the map.
    if (applyPendingObjectEdit() != 0) return -1;
    Scene* scene = loadedScene();
    if (scene) {
        char* joined = nullptr;
        int length = 0;
        if (joinTextEdit(ID_TEXT, lineEnding, trailingNewline, &joined, &length) != 0) {
            showSaveError(noun, "Could not read the XML editor contents.", NOTE_LIFETIME);
            return -1;
        }
        const bool same = sameBytes(joined, length, sceneText, sceneTextLength);
        CMem::free(joined);
        if (!same) {
            showSaveWarning(noun,
                            "The XML editor contains changes that could not be loaded. Fix or revert them before saving.",
                            NOTE_LIFETIME);
            return -1;
        }
    }
    prepareSceneBlock(name);
    Archive* archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    if (!mayReplaceStoredDocument(archive, name, currentName)) return -1;
    if (scene && sceneChanged) {
        if (!archive) {
            showSaveError(noun, "Could not get the KDC archive.", NOTE_LIFETIME);
            return -1;
        }
        // Only now do the tile sets, templates and images the map refers to reach the
        // archive, and only once the map is known to load with them; the map text is the one
        // the text view showed.
        const MapViewportScope ownViewport(scene, mapViewport);
        if (!mayStoreScene(*scene, name, globalStatus->filePath, noun)) return -1;
        uint8_t* text = nullptr;
        int length = 0;
        const int written = scene->saveToBuffer(text, length, name, name, globalStatus->filePath, true);
        uint8_t* owned =
            written == 0 && text ? static_cast<uint8_t*>(CMem::alloc(size_t(length > 0 ? length : 1), EDITOR_MEMORY_MODULE))
                                 : nullptr;
        if (owned) std::memcpy(owned, text, size_t(length));
        CMem::free(text);
        if (!owned) {
            showSaveError(noun, "Could not serialize the loaded Scene.", NOTE_LIFETIME);
            return -1;
        }
        replaceSceneText(owned, length);
        showText();
    } else if (!scene && isTextDocument()) {
        char* joined = nullptr;
        int length = 0;
        if (joinTextEdit(ID_TEXT, lineEnding, trailingNewline, &joined, &length) != 0) {
            showSaveError(noun, "Could not rebuild TileMap data from the text editor.", NOTE_LIFETIME);
            return -1;
        }
        replaceSceneText(reinterpret_cast<uint8_t*>(joined), length);
    }
    if (!archive) {
        showSaveError(noun, "Could not get the KDC archive.", NOTE_LIFETIME);
        return -1;
    }
    block.data = sceneText;
    block.size = uint64_t(sceneTextLength);
    if (refusedAsBreakingMaps(Kestrova::string(noun) + ": save to KDC", globalStatus->archiveId, block)) {
        block.data = nullptr;
        return -1;
    }
    // Another stored document of the name, which the user agreed to replace, stays where the
    // Undelete tab finds it.
    vector<unsigned> replaced;
    const int setAside = name != currentName ? setStoredItemAside(globalStatus->archiveId, name, block.type, replaced) : 0;
    const int added = setAside < 0 ? setAside : archive->blockAdd(block);
    block.data = nullptr;
    if (added != 0) {
        bringBackSetAside(globalStatus->archiveId, replaced);
        return refuseSave(noun, Kestrova::string(noun) + " could not be saved.", added);
    }
    Archive::Block stored;
    kit().tool().szCopy(stored.name, block.name, sizeof stored.name);
    kit().tool().szCopy(stored.type, block.type, sizeof stored.type);
    if (archive->blockSearch(stored) >= 0) {
        block.store = stored.store;
        block.size = stored.size;
        block.storedSize = stored.storedSize;
    }
    globalStatus->archiveEncrypted = archive->isEncrypted() || archive->isEncryptedBlocks();
    // The scene follows the stored map, whose tile sets may now be copies in this archive.
    if (scene && sceneChanged) loadSceneFromText(name);
    if (scene) sceneChanged = false;
    globalStatus->listsChanged = true;
    refreshAndSelect(name);
    showItemInfo();
    notifySaved(noun);
    return 0;
}
