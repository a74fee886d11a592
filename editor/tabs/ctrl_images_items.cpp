// The Images tab's items: ZOV_IMAGE blocks loaded, saved and deleted through the image manager.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>
#include <cstring>

#include "scenes/full_delete_scan.h"
#include "shell/editor_log.h"
#include "shell/global_status.h"
#include "shell/stored_level_guard.h"
#include "shell/stored_users_note.h"
#include "tabs/ctrl_images.h"
#include "tabs/effect_companion_note.h"
#include "tabs/replace_stored_item_question.h"

using namespace Kestrova;

namespace {

// Reported in place of a manager code when the load gave a valid id but the picture has no surface
// the editor can use.
constexpr int NO_USABLE_SURFACE = -1791;

Main& kit() { return Main::instance(); }

}  // namespace

// The new image is loaded before the old one is closed, so a block that cannot be read leaves the
// open item in place, and only the list, the name field and the modified flag have to be put back.
int CtrlImages::loadItem() {
    const bool wasModified = modified;
    if (CtrlBase::loadItem() != 0) return -1;
    string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    // Selecting the item that is already open counts as success and does not fetch it from the
    // archive again.
    if (selected == currentName) return 0;

    ImageMgr& images = kit().imageMgr();
    const int id = images.load(globalStatus->archiveId, selected);
    if (id > 0 && hasUsableSurface(id)) {
        // Qualified with the class name, so that no override in a subclass runs here.
        CtrlImages::closeItem();
        panX = panY = 0;
        // In this tab the edited item and the shown image are the same object, so both ids are set
        // together.
        displayImageId = itemHandle = id;
        currentName = selected;
        if (validateDisplayImage() != 0) {
            images.close(id);
            displayImageId = itemHandle = 0;
            return -1;
        }
        showItemInfo();
        return 0;
    }
    int code = id;
    if (id > 0) {
        // The image did open, so it has to be closed here or it would stay in the manager with no
        // id pointing to it.
        images.close(id);
        code = NO_USABLE_SURFACE;
    }
    editorLog().msg(LL_ERROR, "\n[CtrlImages] Error: could not load image '%s' (error %d).\n", selected.c_str(), code);
    selectListItem(currentName);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(currentName);
    setModified(wasModified);
    char text[160];
    std::snprintf(text, sizeof text, "Image '%s' could not be loaded.\n\nError code: %d", selected.c_str(), code);
    kit().tool().messageBox("Loading resource", text, MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

bool CtrlImages::maySaveUnder(const string& kind, const string& itemName) {
    if (itemName == currentName) return true;
    Archive* archive = kit().archiveMgr().get(globalStatus->archiveId);
    // The search goes by name and block type together, so a block of another type with the same
    // name raises no question.
    Archive::Block stored = namedBlock(itemName, blockType);
    if (!archive || archive->blockSearch(stored) < 0) return true;
    // The maps that read it through a tile set are named too, as the delete names them.
    string unsearched;
    string users = levelsNeedingPhrase(globalStatus->archiveId, itemName, blockType, unsearched);
    // The general list of users is asked for only when no level needs the block.
    if (users.empty()) users = storedUsersList(globalStatus->archiveId, itemName, blockType);
    return confirmReplaceStoredItem(kind, itemName, users, unsearched) == 0;
}

// The refusals and the question come before setName, so a save stopped by one of them leaves the
// image under its old name. A refused rename in turn stops the save before anything is written to
// the open archive.
int CtrlImages::saveItem() {
    string itemName;
    if (!requireName(itemName, "Image", "Image name cannot be empty.")) return -1;
    // This holds for a save under the item's own name too, which maySaveUnder would let through
    // without a question.
    if (refusedAsEffectCompanion("Image: save to KDC", itemName, false, SAVE_ELSEWHERE)) return -1;
    if (!maySaveUnder("image", itemName)) return -1;
    ImageMgr& images = kit().imageMgr();
    Image* image = displayImageId > 0 ? images.get(displayImageId) : nullptr;
    if (!image) {
        showSaveError("Image", "Could not get the image.", 2000);
        return -1;
    }
    // The guard gets the save as a function of an archive id. It passes itemName itself, because
    // the image has not been renamed at this point.
    if (refusedAsBreakingMaps("Image: save to KDC", globalStatus->archiveId, itemName, blockType,
                              [&](int archiveId) { return image->save(archiveId, itemName); }))
        return -1;
    if (const int renamed = images.setName(displayImageId, itemName); renamed < 0)
        return refuseRename("Image", NameKeeper::IMAGES, renamed, itemName);
    const int saved = image->save(globalStatus->archiveId, "");
    if (saved != 0) return refuseSave("Image", "Could not save the image.", saved);
    // After an import the shown image is not yet the tab's item; it becomes so only once the save
    // has succeeded.
    itemHandle = displayImageId;
    return finishSave("Image", itemName);
}

// An empty note means that no stored effect needs the block, and no box is shown.
bool CtrlImages::refusedAsEffectCompanion(const string& title, const string& blockName, bool sprite,
                                          const char* remedy) {
    const string note = effectCompanionNote(globalStatus->archiveId, blockName, sprite);
    if (note.empty()) return false;
    kit().tool().messageBox(title, note + " " + remedy, MB_BUTTON_OK, MB_TYPE_ERROR);
    return true;
}

int CtrlImages::deleteSelected(const string& noun, int (*remove)(int archiveId, const string& name)) {
    string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    const string title = "Delete " + noun;
    // Tells the two companion kinds apart: ZOV_SPRITE is looked up as a sprite, ZOV_IMAGE as an
    // image, and blocks of other types skip the effect check.
    const bool sprite = std::strcmp(blockType, "ZOV_SPRITE") == 0;
    if ((sprite || std::strcmp(blockType, "ZOV_IMAGE") == 0) &&
        refusedAsEffectCompanion(title, selected, sprite, DELETE_THE_EFFECT))
        return -1;
    string unloadableUsers;
    // When the delete is not refused, the text gathered in unloadableUsers is added to the end of
    // the question below.
    if (refusedAsNeededByLevels(title, globalStatus->archiveId, selected, blockType, unloadableUsers)) return -1;
    const string question = withStoredUsers("Are you sure you want to delete \"" + selected + "\" " + noun + "?",
                                            globalStatus->archiveId, selected, blockType) +
                            unloadableUsers;
    if (kit().tool().messageBox(title, question, MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_INFO) != MB_BUTTON_YES)
        return -1;
    // A virtual call, so a subclass closes its own kind of item. It comes after the Yes, so a No
    // leaves the item open, and before the removal, so the item stays closed even if the manager
    // then refuses.
    closeItem();
    if (const int removed = remove(globalStatus->archiveId, selected); removed != 0)
        return finishDeleteRefused(title, noun + " could not be deleted.", selected, removed);
    return finishDelete();
}

int CtrlImages::deleteItem() {
    // The lambda must capture nothing, or it would not convert to the plain function pointer that
    // deleteSelected takes.
    return deleteSelected("Image", [](int archiveId, const string& name) {
        return kit().imageMgr().remove(archiveId, name);
    });
}
