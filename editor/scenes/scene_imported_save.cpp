// The last step of every import: the scene an importer built is stored whole (with its tile
// sets and pictures) as a ZOV_XML block, then that block is opened in the tab in place of the
// scene the import worked on.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstring>

#include "scenes/ctrl_scenes.h"
#include "scenes/map_viewport_scope.h"
#include "scenes/scene_load_back.h"
#include "scenes/stored_layer_order.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "tabs/stored_item_aside.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr uint64_t MAX_SCENE_TEXT = 0x40000000;
constexpr int NOTE_LIFETIME = 2000;

Main& kit() { return Main::instance(); }

void warn(const string& title, const char* text) {
    kit().tool().messageBox(title, text, MB_BUTTON_OK, MB_TYPE_WARNING);
}

}  // namespace

int CtrlScenes::saveSceneToArchive(Scene* scene, const string& name, const string& noun, const string& cause) {
    if (!scene || name.empty()) return -1;
    Archive* archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    if (!archive) {
        showSaveError(noun, "Could not get the KDC archive.", NOTE_LIFETIME);
        return -1;
    }
    // The preview moved the viewport of the map open in the tab into the window: the map keeps
    // its own. A scene an importer made afresh has never been shown.
    const MapViewportScope ownViewport(scene == loadedScene() && sceneText ? scene : nullptr, mapViewport);
    // Storing the map also stores its tile sets and pictures, so it is tried first elsewhere.
    if (!mayStoreScene(*scene, name, globalStatus->filePath, noun, cause)) return -1;
    uint8_t* text = nullptr;
    int length = 0;
    if (scene->saveToBuffer(text, length, name, name, globalStatus->filePath, true) != 0 || !text) {
        CMem::free(text);
        showSaveError(noun, "Scene could not be serialized.", NOTE_LIFETIME);
        return -1;
    }
    prepareSceneBlock(name);
    block.data = text;
    block.size = uint64_t(length);
    // The stored map the user agreed to replace stays where the Undelete tab finds it.
    vector<unsigned> replaced;
    const int setAside =
        name == replacingStoredMap ? setStoredItemAside(globalStatus->archiveId, name, block.type, replaced) : 0;
    const int added = setAside < 0 ? setAside : archive->blockAdd(block);
    CMem::free(text);
    block.data = nullptr;
    if (added != 0) {
        bringBackSetAside(globalStatus->archiveId, replaced);
        return refuseSave(noun, "Scene could not be saved to the KDC.", added);
    }
    globalStatus->listsChanged = true;
    return 0;
}

int CtrlScenes::saveImportedScene(Scene* scene, const string& name, int layerToSelect, const string& title,
                                  bool underObjectLayers) {
    if (!scene) return -1;
    if (name.empty()) {
        kit().tool().messageBox(title, "Scene name is required to save imported resources to the KDC.", MB_BUTTON_OK,
                                MB_TYPE_ERROR);
        return -1;
    }
    if (saveSceneToArchive(scene, name, title) != 0) return -1;
    if (underObjectLayers &&
        listStoredLayerUnderObjectLayers(globalStatus->archiveId, globalStatus->filePath, name, layerToSelect) != 0)
        warn(title, "The layer was stored above the object layers: the map could not be reordered.");
    return reloadSavedScene(name, layerToSelect, title);
}

int CtrlScenes::reloadSavedScene(const string& name, int layerToSelect, const string& title) {
    if (name.empty()) return -1;
    // Whatever fails from here on, the archive already holds the new scene.
    const auto giveUp = [this](const string& boxTitle, const char* text) {
        warn(boxTitle, text);
        sceneChanged = false;
        setModified(false);
        return -1;
    };
    Archive* archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    if (!archive) return giveUp(title, "Layer was saved, but the KDC archive could not be refreshed.");
    prepareSceneBlock(name);
    CMem::free(sceneText);
    sceneText = nullptr;
    sceneTextLength = 0;
    Archive::Block loaded = block;
    if (archive->blockSearch(loaded) < 0 || archive->blockLoad(loaded) != 0)
        return giveUp(title, "Layer was saved, but the updated Scene could not be reloaded from the KDC.");
    block.store = loaded.store;
    block.storedSize = loaded.storedSize;
    if (loaded.size >= 1 && loaded.size <= MAX_SCENE_TEXT) {
        uint8_t* copy = static_cast<uint8_t*>(CMem::alloc(size_t(loaded.size), EDITOR_MEMORY_MODULE));
        if (!copy) {
            archive->blockFree(loaded);
            return giveUp(title, "Layer was saved, but the updated Scene buffer could not be allocated.");
        }
        std::memcpy(copy, loaded.data, size_t(loaded.size));
        sceneText = copy;
        sceneTextLength = int(loaded.size);
        block.size = loaded.size;
    }
    archive->blockFree(loaded);
    block.data = nullptr;

    if (getLowerExtension(name) == "tmx") {
        if (WidgetLabel* type = panel->getLabel(ID_TYPE)) {
            type->setText(isNativeScene() ? "DIZUDUZO" : "Tiled Map", centre(0), centre(0));
            type->setPosition(centre(0), top(241));
        }
        if (Widget* render = panel->getWidgetByID(ID_RENDER)) render->enable();
    }
    sceneChanged = false;
    setModified(false);
    globalStatus->archiveEncrypted = archive->isEncrypted() || archive->isEncryptedBlocks();
    globalStatus->listsChanged = true;
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(name);
    refreshAndSelect(name);
    showText();
    restoreLayerIndex = layerToSelect;
    if (loadSceneFromText(name) != 0) {
        if (WidgetList* layers = panel->getList(ID_LAYERS)) layers->clearItems();
        if (WidgetCheckBox* show = panel->getCheckBox(ID_SHOW_LAYER)) show->setChecked(false);
        warn(title, "Layer was saved, but the updated Scene could not be reloaded for editing.");
        return -1;
    }
    textRefused = false;
    showItemInfo();
    refreshControls();
    updateControls();
    return 0;
}

void CtrlScenes::discardNewScene() {
    // The tab holds no document now, so it shows none: not the text and layers of the map that
    // was open before the import.
    newItem();
}
