// The Scenes tab's life: construction, the block list, opening a block, clearing the tab and
// leaving and re-entering it.
#include "scenes/ctrl_scenes.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstring>

#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// 1,073,741,824 bytes, below the int maximum of 2,147,483,647, so loadItem can keep an accepted
// length in sceneTextLength without overflow.
constexpr uint64_t MAX_DOCUMENT_SIZE = 0x40000000;
constexpr const char* BLOCK_TYPE = "ZOV_XML";

Main& kit() { return Main::instance(); }

void setLabel(Panel& panel, int id, const Kestrova::string& text, float y) {
    if (WidgetLabel* label = panel.getLabel(id)) {
        label->setText(text, centre(0), centre(0));
        label->setPosition(centre(0), top(y));
    }
}

}  // namespace

// The panel has to be built before newItem, which sets the widgets to their empty state.
CtrlScenes::CtrlScenes(ResourceManager* resources, GlobalStatus* status)
    : CtrlBase("Scenes", TAB_ID, resources, status) {
    Main::instance().tool().szCopy(blockType, BLOCK_TYPE, sizeof blockType);
    checkerImageId = resourceManager->getResource(ResourceManager::kBgBlocky);
    buildPanel();
    buildObjectEditor();
    newItem();
}

// closeItem comes first because it also closes the object editor, whose panel must still exist
// then.
CtrlScenes::~CtrlScenes() {
    closeItem();
    if (objectEditPanelId > 0) kit().guiMgr().close(objectEditPanelId);
}

// The tab holds the scene by id, with 0 for none, and looks it up on each call instead of keeping
// a pointer.
Scene* CtrlScenes::loadedScene() const { return sceneId > 0 ? kit().sceneMgr().get(sceneId) : nullptr; }

// The length is passed explicitly because loadItem copies the block's bytes without adding a
// terminator.
Kestrova::string CtrlScenes::getSceneText() const {
    return sceneText ? Kestrova::string(reinterpret_cast<const char*>(sceneText), size_t(sceneTextLength))
                     : Kestrova::string();
}

Kestrova::string CtrlScenes::getLowerExtension(const Kestrova::string& path) {
    Kestrova::string extension;
    kit().tool().fileGetExtension(path, extension);
    // The cast to unsigned char keeps bytes above 127 from reaching SDL_tolower as negative
    // numbers.
    for (char& c : extension) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Type and name are fixed-size fields, so both reads are bounded by the field size and a name that
// fills its field needs no terminator. "Town.TMX" passes, "#Town.tmx" does not.
bool CtrlScenes::isSceneBlock(const Archive::Block& block) {
    if (std::strncmp(block.type, BLOCK_TYPE, sizeof block.type) != 0 || block.name[0] == '#') return false;
    const Kestrova::string extension = getLowerExtension(Kestrova::string(block.name, strnlen(block.name, sizeof block.name)));
    return extension == "tmx" || extension == "tsx" || extension == "tx";
}

int CtrlScenes::refreshList() { return fillBlockList(isSceneBlock); }

// A typed name wins over the list's selection; the result is empty when there is neither.
Kestrova::string CtrlScenes::itemName() const {
    Kestrova::string text = typedName();
    if (text.empty())
        if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&text);
    return text;
}

// Looks for the marker's bytes anywhere in the text without parsing it, so one inside an XML
// comment counts too. The marker has 14 letters without its terminator, hence a text of 13 bytes
// or fewer cannot hold it.
bool CtrlScenes::isNativeScene() const {
    static constexpr char MARKER[] = "zovscn_version";
    constexpr int markerLength = sizeof MARKER - 1;
    if (!sceneText || sceneTextLength <= 13) return false;
    const uint8_t* begin = sceneText;
    const uint8_t* end = sceneText + sceneTextLength;
    return std::search(begin, end, MARKER, MARKER + markerLength) != end;
}

// Starts from a default block so that no size or data of the previous one carries over into the
// new header.
void CtrlScenes::prepareSceneBlock(const Kestrova::string& blockName) {
    block = Archive::Block();
    kit().tool().szCopy(block.name, blockName.c_str(), sizeof block.name);
    kit().tool().szCopy(block.type, BLOCK_TYPE, sizeof block.type);
    block.store = ABS_ZLIB;
}

// Takes ownership of text, which must come from the kit's allocator because CMem::free releases it
// later. Passing the current sceneText would leave the tab holding freed memory.
void CtrlScenes::replaceSceneText(uint8_t* text, int length) {
    uint8_t* old = sceneText;
    sceneText = text;
    sceneTextLength = length;
    CMem::free(old);
}

void CtrlScenes::showText() {
    // This call fills lineEnding, which isTextDocument reads below, so the editor can be enabled
    // or disabled only after it.
    loadTextEdit(sceneText, sceneTextLength, &lineEnding, &trailingNewline, ID_TEXT);
    if (WidgetTextEdit* text = panel->getTextEdit(ID_TEXT)) {
        if (isTextDocument())
            text->enable();
        else
            text->disable();
    }
}

int CtrlScenes::update() {
    Scene* scene = renderEnabled ? loadedScene() : nullptr;
    return scene ? scene->update(0) : 0;
}

int CtrlScenes::reset() {
    CtrlBase::reset();
    newItem();
    return 0;
}

int CtrlScenes::showItemInfo() {
    // Without a text the labels newItem wrote stay in place.
    if (!sceneText) return 0;
    char size[64];
    formatByteSize(sceneTextLength, size, sizeof size, true);
    char stored[64];
    formatByteSize(static_cast<int64_t>(block.storedSize), stored, sizeof stored, true);
    setLabel(*panel, ID_SIZE, Kestrova::string("Size: ") + size, 257);
    setLabel(*panel, ID_BLOCKSIZE, Kestrova::string("KDC Blocksize: ") + stored, 273);
    if (WidgetLabel* type = panel->getLabel(ID_TYPE)) type->setPosition(centre(0), top(241));
    return 0;
}

// Reads the selected block into a copy before anything shown is closed, so a failed load leaves
// the open document intact. Choosing the item already open does nothing, which is why onActivate
// clears currentName to force a reload.
int CtrlScenes::loadItem() {
    // Both values are taken before the base class call, so the failure path can put back the state
    // from before the selection.
    const bool wasModified = isModified();
    const Kestrova::string previousName = currentName;
    CtrlBase::loadItem();
    Kestrova::string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    if (selected == currentName) return 0;

    Archive::Block loaded;
    kit().tool().szCopy(loaded.name, selected.c_str(), sizeof loaded.name);
    kit().tool().szCopy(loaded.type, BLOCK_TYPE, sizeof loaded.type);
    loaded.store = ABS_ZLIB;
    Archive* archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    const bool read = archive && archive->blockLoad(loaded) == 0;
    uint8_t* copy = nullptr;
    // The tab needs a copy of its own because the archive's buffer is released right after. An
    // empty or oversized block leaves copy null and ends in the error branch.
    if (read && loaded.size >= 1 && loaded.size <= MAX_DOCUMENT_SIZE)
        copy = static_cast<uint8_t*>(CMem::alloc(size_t(loaded.size), EDITOR_MEMORY_MODULE));
    if (copy) std::memcpy(copy, loaded.data, size_t(loaded.size));
    if (read) archive->blockFree(loaded);
    if (!copy) {
        selectListItem(previousName);
        if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(previousName);
        setModified(wasModified);
        kit().tool().messageBox("Loading resource", "Scene resource could not be loaded.", MB_BUTTON_OK,
                                MB_TYPE_ERROR);
        return -1;
    }
    closeItem();
    // The header is kept for its storedSize, which showItemInfo prints; the data pointer is
    // cleared because that buffer was already released.
    block = loaded;
    block.data = nullptr;
    sceneText = copy;
    sceneTextLength = static_cast<int>(loaded.size);
    currentName = selected;
    refreshDocument();
    showItemInfo();
    // Tested after refreshDocument, which builds the scene and records why that failed. A document
    // without a recorded refusal opens without a message.
    if (!loadedScene() && !sceneRefusal.empty()) tellSceneRefused(false);
    return 0;
}

// Releases the text and the scene and resets the state tied to them. It can run twice, since the
// pointer and the id are cleared. currentName, the modified flag and the restore fields are left
// alone: callers set those, and onDeactivate relies on the restore fields surviving.
int CtrlScenes::closeItem() {
    // The editor works on an object of the scene, so it closes while that scene still exists.
    closeObjectEditor();
    CMem::free(sceneText);
    sceneText = nullptr;
    sceneTextLength = 0;
    lineEnding = -1;
    trailingNewline = false;
    block.data = nullptr;
    if (sceneId > 0) kit().sceneMgr().close(sceneId);
    sceneId = 0;
    renderEnabled = panActive = panMoved = sceneChanged = textRefused = false;
    // The switch says what the preview shows: the text from now on, whoever closed the item.
    if (WidgetCheckBox* render = panel ? panel->getCheckBox(ID_RENDER) : nullptr) render->setChecked(false);
    sceneRefusal.clear();
    // The lists hold plain pointers to the scene's objects, which must not be used once the scene
    // is closed.
    clearObjectLists();
    contentObjects.clear();
    // A custom viewport belongs to the map it was set on; the next map starts from its own.
    if (WidgetCheckBox* custom = panel->getCheckBox(ID_SET_VIEWPORT)) custom->setChecked(false);
    return 0;
}

int CtrlScenes::newItem() {
    CtrlBase::newItem();
    closeItem();
    setLabel(*panel, ID_TYPE, "No file", 241);
    setLabel(*panel, ID_SIZE, "Size: 0 B", 257);
    setLabel(*panel, ID_BLOCKSIZE, "KDC Blocksize: 0 B", 273);
    block.store = ABS_ZLIB;
    for (int id : {ID_RENDER, ID_LIGHTING_PREVIEW, ID_EFFECTS_PREVIEW, ID_SHOW_LAYER, ID_SET_VIEWPORT, ID_BG_WHITE,
                   ID_BG_BLACK, ID_BG_CHECKER}) {
        if (WidgetCheckBox* box = panel->getCheckBox(id)) {
            // Only the checker background ends up ticked; the other boxes are cleared.
            box->setChecked(id == ID_BG_CHECKER);
            box->disable();
        }
    }
    if (WidgetNumberEdit* intensity = panel->getNumberEdit(ID_LIGHTING_INTENSITY)) intensity->setValue(1);
    if (WidgetTextEdit* ambient = panel->getTextEdit(ID_AMBIENT)) ambient->setText("#FFFFFF");
    if (Widget* swatch = panel->getWidgetByID(ID_AMBIENT_SWATCH)) swatch->setBackgroundColor(255, 255, 255, -1);
    if (WidgetNumberEdit* width = panel->getNumberEdit(ID_VIEWPORT_WIDTH)) width->setValue(640);
    if (WidgetNumberEdit* height = panel->getNumberEdit(ID_VIEWPORT_HEIGHT)) height->setValue(480);
    if (WidgetLabel* type = panel->getLabel(ID_LAYER_TYPE)) type->setText("Type: -", centre(0), centre(0));
    contentFilter = KIND_ALL;
    if (WidgetComboBox* filter = panel->getComboBox(ID_CONTENTS_FILTER)) {
        filter->clearItems();
        for (const char* entry : {"All (0)", "Objects (0)", "Lights (0)", "Effects (0)", "Portals (0)", "Occluders (0)"})
            filter->addItem(entry);
        // Entries count from 1 and follow the order of ContentKind, so index 1 is "All" and equals
        // KIND_ALL, matching contentFilter above.
        filter->setSelectedIndex(1);
    }
    for (int id : {ID_LAYERS, ID_CONTENTS})
        if (WidgetList* list = panel->getList(id)) list->clearItems();
    if (WidgetTextEdit* text = panel->getTextEdit(ID_TEXT)) text->setText("");
    for (int id : {ID_LIGHTING_INTENSITY, ID_AMBIENT_ICON, ID_AMBIENT, ID_AMBIENT_SWATCH, ID_CONTENTS_FILTER, ID_CONTENTS,
                   ID_LAYERS, ID_ADD_CONTENT, ID_REMOVE_CONTENT, ID_EDIT_CONTENT, ID_ADD_LAYER, ID_REMOVE_LAYER,
                   ID_VIEWPORT_WIDTH, ID_VIEWPORT_HEIGHT})
        if (Widget* widget = panel->getWidgetByID(id)) widget->disable();
    return 0;
}

// Chooses between keeping the document open, closing it for good, and closing it with enough
// remembered for onActivate to rebuild the preview.
int CtrlScenes::onDeactivate() {
    // Comes before the tests below because applying a pending edit can change the scene, and that
    // change then has to count as unsaved work.
    leaveObjectEditor();
    Scene* scene = loadedScene();
    WidgetList* layers = panel->getList(ID_LAYERS);
    const int layer = layers ? layers->getSelectedIndex() : 0;
    // Unsaved work stays open for the user's return; closing it would drop it.
    if ((scene && sceneChanged) || (sceneText && isModified())) {
        restoreLayerIndex = layer;
        restoreRender = false;
        renderEnabled = false;
    } else if (!renderEnabled || !scene) {
        // With no unsaved work and no running preview there is nothing to bring back, so the layer
        // choice is forgotten too.
        restoreLayerIndex = 0;
        restoreRender = false;
        closeItem();
        setModified(false);
    } else {
        // An unchanged map with its preview on is closed, and onActivate loads it again from the
        // archive with this layer and viewport.
        restoreLayerIndex = layer;
        restoreRender = true;
        readViewportFields(&viewportWidth, &viewportHeight);
        WidgetCheckBox* custom = panel->getCheckBox(ID_SET_VIEWPORT);
        // Must be read before closeItem, which unticks this box.
        viewportCustom = custom && custom->isChecked();
        closeItem();
        setModified(false);
    }
    // Needed for the branch that keeps the document open, where closeItem did not untick the
    // switch.
    if (WidgetCheckBox* render = panel->getCheckBox(ID_RENDER)) render->setChecked(false);
    return 0;
}

// Reloads the selected item if the tab was left without a text, then turns the preview back on
// when onDeactivate asked for it. The request is used once: restoreRender is cleared even when
// loading failed.
int CtrlScenes::onActivate() {
    const bool restore = restoreRender;
    WidgetList* list = panel->getList(ID_LIST);
    int result = 0;
    // A document kept open because its scene had unsaved changes stays as it is.
    if (list && list->getSelectedIndex() > 0 && !sceneText) {
        // With the old name still set, loadItem would take the selection for the open item and
        // return without loading.
        currentName.clear();
        if (loadItem() != 0) result = -1;
    }
    // The scene is checked again because a load can succeed with the text alone, and then there is
    // no preview to switch on.
    if (result == 0 && restore && loadedScene()) {
        setRenderEnabled(true);
        applyViewport();
    }
    restoreRender = false;
    refreshControls();
    return result;
}
