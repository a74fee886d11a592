// The notes a tab shows around saving, exporting and deleting, and the bookkeeping after them.
#include <Kestrova/Errors.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>

#include "archive/archive_errors.h"
#include "shell/ctrl_base.h"
#include "shell/editor_note.h"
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

// The kit's name and number of a code no plainer sentence is kept for.
Kestrova::string kitAnswer(int code) {
    Kestrova::string number;
    tool().intToStrDec(code, number);
    return Kestrova::string("The kit answered ") + getErrorString(code) + " (code " + number + ").";
}

// Why the archive refused a change, for the codes any write into it may meet; the kit's name and
// number for the others.
Kestrova::string archiveRefusalReason(int code) {
    switch (code) {
        case EC_READ_ONLY: return "The KDC file is open read-only.";
        case EC_ARCHIVE_HELD: return "Another program holds the KDC file open for writing.";
        case EC_NOT_OPEN: return "The KDC file is no longer open.";
        case EC_INDEX_INCONSISTENT: return "The KDC file is damaged: its index does not match its header.";
        case EC_SHORT_WRITE:
        case AE_SHORT_WRITE:
        case AE_FLUSH: return "The disk took fewer bytes than the block needs; it may be full.";
        case AE_CALLBACK_FAILED: return "What the item is stored from could not be read.";
        case EC_OUT_OF_MEMORY: return "There is not enough memory.";
        default: return kitAnswer(code);
    }
}

// Why the kit refused to store an item.
Kestrova::string saveRefusalReason(int code) {
    switch (code) {
        case EC_FILE_OPEN: return "A file the item is read from or written through could not be opened.";
        case EC_NO_DATA:
        case EC_SHORT_DATA: return "What the item is stored from is empty or shorter than its record needs.";
        case EC_BAD_ARGUMENT: return "The kit refuses its name or one of its values.";
        case EC_REFUSED:
            return "The kit refuses the item as it stands: it has no picture or data to store, or is not set up.";
        default: return archiveRefusalReason(code);
    }
}

// What a box says of a save of which `what` failed, refused by the kit with `code`.
Kestrova::string saveErrorText(int code, const Kestrova::string& what) {
    if (code == ARCHIVE_FULL) return ARCHIVE_FULL_TEXT;
    if (code == KEY_NEEDED) return KEY_NEEDED_TEXT;
    return what + "\n" + saveRefusalReason(code) + "\nNothing was saved.";
}

// Why the kit refused to delete `itemName`, as the user can act on it.
Kestrova::string deleteRefusalReason(int code, const Kestrova::string& itemName) {
    switch (code) {
        case EC_REFUSED:
        case IMAGE_OPEN:
            return "\"" + itemName + "\" is open in another tab, where an item shows it (an effect, a sprite, a panel "
                   "or a map). Close that item there, then delete it again.";
        case EC_BLOCK_NOT_FOUND: return "\"" + itemName + "\" is no longer stored in the KDC file.";
        default: return archiveRefusalReason(code);
    }
}

// What the user calls an open object of a manager, the items of other tabs (or the editor)
// that may hold one open under a name, and the prefix its picture's name takes.
struct KeeperWords {
    const char* kind;
    const char* holders;
    const char* picturePrefix;
};

KeeperWords keeperWords(NameKeeper keeper) {
    switch (keeper) {
        case NameKeeper::IMAGES:
            return {"image", "a picture an item open in another tab shows (an effect, a sprite, a panel or a map)", ""};
        case NameKeeper::CURSORS: return {"cursor", "one a panel open in the GUI tab uses", "#C_"};
        case NameKeeper::FONTS: return {"font", "one a panel or a map open in another tab uses, or the editor's own", "#F_"};
        case NameKeeper::SPRITES: return {"sprite", "one an effect, a panel or a map open in another tab shows", "#S_"};
        case NameKeeper::TILE_SETS: return {"tile set", "one a map open in the Scenes tab uses", "#T_"};
        case NameKeeper::SOUNDS: return {"sound", "one a panel open in the GUI tab plays", ""};
        case NameKeeper::VIDEOS: return {"video", "one a map open in the Scenes tab shows", ""};
        case NameKeeper::EFFECTS: return {"particle effect", "one a map or a panel open in another tab shows", ""};
        case NameKeeper::PANELS: return {"panel", "the editor's own windows, its tabs among them, hold names too", ""};
    }
    return {"item", "", ""};
}

// The code a manager's setName answers when another of its objects has the name.
int nameHeldCode(NameKeeper keeper) {
    switch (keeper) {
        case NameKeeper::IMAGES: return EC_IMAGE_NAME_IN_USE;
        case NameKeeper::CURSORS:
        case NameKeeper::FONTS:
        case NameKeeper::SPRITES:
        case NameKeeper::TILE_SETS:
        case NameKeeper::SOUNDS: return EC_REFUSED_2;
        case NameKeeper::VIDEOS:
        case NameKeeper::EFFECTS:
        case NameKeeper::PANELS: break;
    }
    return EC_REFUSED;
}

bool keepsAPicture(NameKeeper keeper) {
    return keeper == NameKeeper::CURSORS || keeper == NameKeeper::FONTS || keeper == NameKeeper::SPRITES ||
           keeper == NameKeeper::TILE_SETS;
}

// What ImageMgr::setName answers when the prefixed name passes 63 characters.
constexpr int PREFIXED_NAME_TOO_LONG = -502;

// Why the kit refused to rename an item of `keeper` to `itemName`, as the user can act on it.
Kestrova::string renameRefusalReason(NameKeeper keeper, int code, const Kestrova::string& itemName) {
    const KeeperWords words = keeperWords(keeper);
    const Kestrova::string kind = words.kind;
    const Kestrova::string quoted = "\"" + itemName + "\"";
    if (code == nameHeldCode(keeper))
        return "Another open " + kind + " already has the name " + quoted + ": " + words.holders +
               ". Close it there, or choose another name.";
    if (code == EC_BAD_ARGUMENT)
        return "The kit refuses " + quoted + " as a name: it takes 1 to 63 characters, not beginning with \"#\" or "
               "\"@\".";
    if (keeper == NameKeeper::PANELS && (code == EC_BAD_ARGUMENT_3 || code == EC_NAME_CLASH))
        return "A panel's widgets are stored under its name joined to theirs, and with " + quoted +
               " one of those names would pass 63 characters. Choose a shorter name.";
    const bool sharedItem = keepsAPicture(keeper) ? code == EC_REFUSED || code == EC_IMAGE_IN_USE
                                                  : keeper == NameKeeper::IMAGES && code == EC_IMAGE_IN_USE;
    if (sharedItem)
        return "The " + kind + " is open twice, here and in another tab where an item shows it, and shares its "
               "pixels: it cannot take another name. Close that item there, then save again.";
    if (keepsAPicture(keeper) && code == EC_IMAGE_NAME_IN_USE)
        return "The " + kind + "'s picture is named \"" + words.picturePrefix + itemName +
               "\" with it, and another open image already has that name. Close the item that shows it in "
               "another tab, or choose another name.";
    if (keepsAPicture(keeper) && code == PREFIXED_NAME_TOO_LONG)
        return "The " + kind + "'s picture is named \"" + words.picturePrefix +
               "\" and the name, which would pass 63 characters. Choose a shorter name.";
    return kitAnswer(code);
}

}  // namespace

int CtrlBase::refuseRename(const Kestrova::string& noun, NameKeeper keeper, int code,
                           const Kestrova::string& itemName) {
    tool().messageBox(noun + ": save to KDC",
                      "Could not store \"" + itemName + "\".\n" + renameRefusalReason(keeper, code, itemName) +
                          "\nNothing was saved.",
                      MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

int CtrlBase::refuseNewName(const Kestrova::string& noun, NameKeeper keeper, int code,
                            const Kestrova::string& itemName) {
    // Every manager's create answers EC_REFUSED for a name another of its objects holds, where
    // some renames answer a code of their own.
    return refuseRename(noun, keeper, code == EC_REFUSED ? nameHeldCode(keeper) : code, itemName);
}

int CtrlBase::refuseSave(const Kestrova::string& noun, const Kestrova::string& what, int code) {
    tool().messageBox(noun + ": save to KDC", saveErrorText(code, what), MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

void CtrlBase::notifySaved(const Kestrova::string& noun) {
    markSaved();
    showNote(noun + ": save to KDC", noun + " saved.", MB_TYPE_INFO, SUCCESS_LIFETIME);
}

void CtrlBase::notifySavedWithFault(const Kestrova::string& noun, const Kestrova::string& text) {
    markSaved();
    // A box the user closes, not a note that goes by itself: what was stored still needs mending.
    tool().messageBox(noun + ": save to KDC", text, MB_BUTTON_OK, MB_TYPE_ERROR);
}

void CtrlBase::markSaved() { setModified(false); }

void CtrlBase::notifyExported(const Kestrova::string& noun, const Kestrova::string& path) {
    showNote(noun + ": export", noun + " saved to \"" + path + "\".", MB_TYPE_INFO, SUCCESS_LIFETIME);
}

void CtrlBase::showSaveWarning(const Kestrova::string& noun, const Kestrova::string& text, int lifetime) {
    showNote(noun + ": save to KDC", text, MB_TYPE_WARNING, lifetime);
}

void CtrlBase::showSaveError(const Kestrova::string& noun, const Kestrova::string& text, int lifetime) {
    showNote(noun + ": save to KDC", text, MB_TYPE_ERROR, lifetime);
}

bool CtrlBase::requireName(Kestrova::string& out, const Kestrova::string& noun, const Kestrova::string& text) {
    out = typedName();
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
