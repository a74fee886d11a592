// The notes a tab shows around saving, exporting and deleting, and the bookkeeping after them.
#include <Kestrova/Errors.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/ctrl_base.h"
#include "shell/global_status.h"

using namespace Kestrova;

namespace {

constexpr int SUCCESS_LIFETIME = 1500;
constexpr int ARCHIVE_FULL = -72;
constexpr int KEY_NEEDED = -477;
const char* const ARCHIVE_FULL_TEXT = "There is no room for more KDC blocks.\nDefrag/resize the KDC file and try again.";
const char* const KEY_NEEDED_TEXT = "Encrypted blocks require a KDC password.\nUse the menu Encryption and password "
                                    "button to set it before saving this block.";

const char* const COMPANION_NAME_TEXT = "Names beginning with \"#\" are the editor's own: they mark the hidden "
                                       "companions of other resources.\nPlease choose another name.";
const char* const BUILT_IN_NAME_TEXT = "Names beginning with \"@\" are the editor's own: they mark the resources "
                                      "built into the program.\nPlease choose another name.";

// What ImageMgr::remove answers while an image of that name is open; the other managers
// answer EC_REFUSED.
constexpr int IMAGE_OPEN = -2038;

Tool& tool() { return Main::instance().tool(); }

// Why the kit refused to delete `itemName`, as the user can act on it.
Kestrova::string deleteRefusalReason(int code, const Kestrova::string& itemName) {
    switch (code) {
        case EC_REFUSED:
        case IMAGE_OPEN:
            return "\"" + itemName + "\" is open in another tab, where an item shows it (an effect, a sprite, a panel "
                   "or a map). Close that item there, then delete it again.";
        case EC_READ_ONLY: return "The KDC file is open read-only.";
        case EC_ARCHIVE_HELD: return "Another program holds the KDC file open for writing.";
        case EC_BLOCK_NOT_FOUND: return "\"" + itemName + "\" is no longer stored in the KDC file.";
        default: {
            Kestrova::string number;
            tool().intToStrDec(code, number);
            return "The kit answered " + number + ".";
        }
    }
}

}  // namespace

void CtrlBase::notifySaved(const Kestrova::string& noun) {
    markSaved();
    tool().messageBox(noun + ": save to KDC", noun + " saved.", MB_BUTTON_NONE, MB_TYPE_INFO, SUCCESS_LIFETIME);
}

void CtrlBase::notifySavedWithFault(const Kestrova::string& noun, const Kestrova::string& text) {
    markSaved();
    // A box the user closes, not a note that goes by itself: what was stored still needs mending.
    tool().messageBox(noun + ": save to KDC", text, MB_BUTTON_OK, MB_TYPE_ERROR);
}

void CtrlBase::markSaved() { setModified(false); }

void CtrlBase::notifyExported(const Kestrova::string& noun, const Kestrova::string& path) {
    tool().messageBox(noun + ": export", noun + " saved to \"" + path + "\".", MB_BUTTON_NONE, MB_TYPE_INFO,
                      SUCCESS_LIFETIME);
}

void CtrlBase::showSaveWarning(const Kestrova::string& noun, const Kestrova::string& text, int lifetime) {
    tool().messageBox(noun + ": save to KDC", text, MB_BUTTON_NONE, MB_TYPE_WARNING, lifetime);
}

void CtrlBase::showSaveError(const Kestrova::string& noun, const Kestrova::string& text, int lifetime) {
    tool().messageBox(noun + ": save to KDC", text, MB_BUTTON_NONE, MB_TYPE_ERROR, lifetime);
}

bool CtrlBase::requireName(Kestrova::string& out, const Kestrova::string& noun, const Kestrova::string& text) {
    out.clear();
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->getText(out);
    if (out.empty()) {
        showSaveWarning(noun, text, 2000);
        return false;
    }
    // The kit keeps these names from every resource it saves; said here, before any question
    // about replacing a stored item of that name.
    if (out[0] == '#' || out[0] == '@') {
        showSaveWarning(noun, out[0] == '#' ? COMPANION_NAME_TEXT : BUILT_IN_NAME_TEXT, 3000);
        return false;
    }
    return true;
}

Kestrova::string CtrlBase::saveErrorText(int code, const Kestrova::string& fallback) {
    if (code == ARCHIVE_FULL) return ARCHIVE_FULL_TEXT;
    if (code == KEY_NEEDED) return KEY_NEEDED_TEXT;
    return fallback;
}

bool CtrlBase::applySessionKey(Archive* archive, const Kestrova::string& title) {
    if (globalStatus && archive && globalStatus->keySet) {
        if (archive->setKey(reinterpret_cast<const uint8_t*>(globalStatus->key),
                            static_cast<unsigned>(globalStatus->keyLength)) == 0)
            return true;
        tool().messageBox(title, "Could not set the KDC password for this encrypted block.", MB_BUTTON_OK,
                          MB_TYPE_ERROR);
        return false;
    }
    tool().messageBox(title, KEY_NEEDED_TEXT, MB_BUTTON_OK, MB_TYPE_WARNING);
    return false;
}

int CtrlBase::finishSave(const Kestrova::string& noun, const Kestrova::string& itemName) {
    globalStatus->listsChanged = true;
    refreshAndSelect(itemName);
    notifySaved(noun);
    return 0;
}

int CtrlBase::finishDelete() {
    if (WidgetList* list = panel->getList(ID_LIST)) {
        const int selected = list->getSelectedIndex();
        if (selected > 0) list->removeItem(selected);
    }
    globalStatus->listsChanged = true;
    newItem();
    return 0;
}

int CtrlBase::finishDeleteRefused(const Kestrova::string& title, const Kestrova::string& text,
                                  const Kestrova::string& itemName, int code) {
    tool().messageBox(title, text + "\n" + deleteRefusalReason(code, itemName), MB_BUTTON_OK, MB_TYPE_ERROR);
    refreshAndSelect(itemName);
    currentName.clear();
    loadItem();
    return -1;
}
