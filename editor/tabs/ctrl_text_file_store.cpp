// A text-file tab's changes to the archive: saving the item as a block with the chosen
// storage, and deleting the selected block.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>
#include <cstring>

#include "archive/xml/xml_parse_fault.h"
#include "scenes/stored_document_kind.h"
#include "scenes/stored_document_trial.h"
#include "shell/global_status.h"
#include "shell/stored_level_guard.h"
#include "tabs/ctrl_text_file.h"
#include "tabs/replace_stored_item_question.h"
#include "tabs/stored_item_aside.h"
#include "tabs/text_block_lines.h"

using namespace Kestrova;

namespace {

constexpr int NOTE_LIFETIME = 2000;
const char* const EMPTY_TEXT = "Empty resources cannot be saved to KDC archives.";
const char* const DELETE_TITLE = "Delete File";

Tool& tool() { return Main::instance().tool(); }

Archive* openArchive(const GlobalStatus& status) {
    return status.archiveId > 0 ? Main::instance().archiveMgr().get(status.archiveId) : nullptr;
}

}  // namespace

bool CtrlTextFile::storedUnder(const string& name) {
    Archive* archive = openArchive(*globalStatus);
    if (!archive) return false;
    Archive::Block probe;
    probe.data = nullptr;
    std::snprintf(probe.name, sizeof probe.name, "%s", name.c_str());
    std::snprintf(probe.type, sizeof probe.type, "%s", blockType);
    return archive->blockSearch(probe) >= 0;
}

bool CtrlTextFile::textEditShowsItem() {
    WidgetTextEdit* edit = panel->getTextEdit(descriptor.textEditId);
    if (!edit || !itemBuffer) return false;
    TextBlockLines item;
    splitTextBlock(shownBytes(), shownLength(), item);
    // An edit always holds one line, so an empty item shows as one empty line.
    const size_t shown = item.lines.empty() ? 1 : item.lines.size();
    if (static_cast<size_t>(edit->getLineCount()) != shown) return false;
    for (size_t n = 0; n < item.lines.size(); ++n)
        if (edit->getLine(static_cast<int>(n + 1)) != item.lines[n]) return false;
    return item.lines.size() > 0 || edit->getLine(1).empty();
}

// Writing the item's own bytes while the text is unchanged keeps every byte, also those a
// rebuild cannot restore (a lone LF or CR ending a CR LF text).
int CtrlTextFile::bytesToWrite(char** out, int* outLength, bool exporting) {
    *out = nullptr;
    *outLength = itemSize;
    if (lineEnding != -1 && !textEditShowsItem())
        return joinTextEdit(descriptor.textEditId, lineEnding, trailingNewline, out, outLength);
    if (!exporting || utf8Form.empty()) return 0;
    *out = static_cast<char*>(CMem::alloc(utf8Form.size(), EDITOR_MEMORY_MODULE));
    if (!*out) return -1;
    std::memcpy(*out, utf8Form.data(), utf8Form.size());
    *outLength = static_cast<int>(utf8Form.size());
    return 0;
}

const uint8_t* CtrlTextFile::shownBytes() const {
    return utf8Form.empty() ? itemBuffer : reinterpret_cast<const uint8_t*>(utf8Form.data());
}

int CtrlTextFile::shownLength() const { return utf8Form.empty() ? itemSize : static_cast<int>(utf8Form.size()); }

int CtrlTextFile::saveItem() {
    const string noun = descriptor.noun;
    string itemName;
    if (!requireName(itemName, noun, noun + " name cannot be empty.")) return -1;
    std::snprintf(block.name, sizeof block.name, "%s", itemName.c_str());
    std::snprintf(block.type, sizeof block.type, "%s", blockType);

    char* rebuilt = nullptr;
    int length = itemSize;
    if (bytesToWrite(&rebuilt, &length, false) != 0) {
        if (length == 0)
            showSaveWarning(noun, EMPTY_TEXT, NOTE_LIFETIME);
        else
            showSaveError(noun, "Could not rebuild " + noun + " data from the text editor.", NOTE_LIFETIME);
        return -1;
    }
    if (length <= 0) {
        showSaveWarning(noun, EMPTY_TEXT, NOTE_LIFETIME);
        return -1;
    }
    if (itemName != currentName && storedUnder(itemName)) {
        string unsearched;
        const string users = levelsNeedingPhrase(globalStatus->archiveId, itemName, blockType, unsearched);
        // A map, tile set or template of the Scenes tab is named as that tab names it.
        const char* kind = descriptor.xml ? storedDocumentKind(itemName) : descriptor.kind;
        if (confirmReplaceStoredItem(kind, itemName, users, unsearched) != 0) {
            CMem::free(rebuilt);
            return -1;
        }
    }
    block.data = rebuilt ? reinterpret_cast<uint8_t*>(rebuilt) : itemBuffer;
    block.size = static_cast<uint64_t>(length);
    const string title = noun + ": save to KDC";
    // The maps that use the document name what of them breaks; the document itself is tried then.
    if (refusedAsBreakingMaps(title, globalStatus->archiveId, block) ||
        (descriptor.xml && !mayStoreDocumentText(title, globalStatus->archiveId, block))) {
        block.data = nullptr;
        CMem::free(rebuilt);
        return -1;
    }

    Archive* archive = openArchive(*globalStatus);
    int result = -1;
    if (!archive) {
        showSaveError(noun, "Could not get the KDC archive.", NOTE_LIFETIME);
    } else if (block.store != ABS_ENCRYPTED || applySessionKey(archive, noun)) {
        // A map, tile set or template the user agreed to replace stays where the Undelete tab
        // finds it, as when the Scenes tab replaces one.
        vector<unsigned> replaced;
        const bool sceneDocument = descriptor.xml && std::strcmp(storedDocumentKind(itemName), "document") != 0;
        const int setAside = sceneDocument && itemName != currentName
                                 ? setStoredItemAside(globalStatus->archiveId, itemName, blockType, replaced)
                                 : 0;
        const int code = setAside < 0 ? setAside : archive->blockAdd(block);
        if (code < 0) {
            bringBackSetAside(globalStatus->archiveId, replaced);
            refuseSave(noun, noun + " could not be saved.", code);
        } else {
            result = 0;
        }
    }
    block.data = nullptr;
    if (result != 0) {
        // The item keeps the bytes it had; the edited text stays in the edit.
        CMem::free(rebuilt);
        return -1;
    }
    if (rebuilt) {
        CMem::free(itemBuffer);
        itemBuffer = reinterpret_cast<uint8_t*>(rebuilt);
        itemSize = length;
        utf8Form.clear();
    }
    globalStatus->archiveEncrypted = archive->isEncrypted() || archive->isEncryptedBlocks();
    globalStatus->listsChanged = true;
    refreshAndSelect(acceptsBlock(block) ? itemName : string());
    // The tab still holds the document under the name it now has, also when another tab
    // lists it, so that saving it again does not ask about replacing itself.
    currentName = itemName;
    showItemInfo();
    // Stored as typed, so that nothing is lost, but a game's load of it would fail: said here,
    // where it can still be mended.
    const string fault =
        descriptor.xml ? notWellFormedReason(reinterpret_cast<const char*>(itemBuffer), size_t(itemSize)) : string();
    if (fault.empty())
        notifySaved(noun);
    else
        notifySavedWithFault(noun, noun + " saved, but it is not well-formed XML, so a game cannot load it:\n" +
                                       fault + ".");
    return 0;
}

int CtrlTextFile::deleteItem() {
    const string noun = descriptor.noun;
    string itemName;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&itemName);
    if (itemName.empty()) return -1;
    string unloadableUsers;
    if (refusedAsNeededByLevels(DELETE_TITLE, globalStatus->archiveId, itemName, blockType, unloadableUsers)) return -1;
    if (tool().messageBox(DELETE_TITLE,
                          "Are you sure you want to delete \"" + itemName + "\" " + noun + "?" + unloadableUsers,
                          static_cast<eMsgBoxButton>(MB_BUTTON_YES | MB_BUTTON_NO), MB_TYPE_INFO) != MB_BUTTON_YES)
        return -1;
    Archive* archive = openArchive(*globalStatus);
    if (!archive) return -1;
    closeItem();
    std::snprintf(block.name, sizeof block.name, "%s", itemName.c_str());
    std::snprintf(block.type, sizeof block.type, "%s", blockType);
    if (const int removed = archive->blockDelete(block); removed < 0)
        return finishDeleteRefused(DELETE_TITLE, noun + " could not be deleted.", itemName, removed);
    return finishDelete();
}
