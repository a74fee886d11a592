// The BIX import command: picks and checks the document, chooses the archive that receives it
// (the open one, after a question naming the stored items it would replace, or a new one named
// after the document's source), makes room in its index, imports and records the archive as the
// editor's open one.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include <cstring>

#include "importers/bix_import.h"
#include "importers/bix_stored_items.h"
#include "importers/bix_target_archive.h"
#include "shell/ctrl_base.h"
#include "shell/editor_app.h"
#include "shell/file_choice.h"
#include "shell/global_status.h"

using namespace Kestrova;
using namespace EditorZov;

namespace {

const char* const IMPORT_TITLE = "Import a Brackwell Interchange XML";
const char XML_FILTER[] = "Brackwell Interchange XML format (*.xml)\0*.xml\0";
const char* const MERGE_QUESTION =
    "Do you want to merge the XML resources with the opened KDC?\nOtherwise, a new KDC will be created.";
const char* const KEY_PROMPT = "KDC is secured, enter the key:";

Main& kit() { return Main::instance(); }

void showError(const Kestrova::string& text) { kit().tool().messageBox(IMPORT_TITLE, text, MB_BUTTON_OK, MB_TYPE_ERROR); }

// The key of the rebuild, wiped when the command ends on any path.
struct KeyBuffer {
    char bytes[33] = {};
    int length = 0;
    ~KeyBuffer() { wipeKeyBytes(bytes, sizeof bytes); }
    const uint8_t* data() const { return length > 0 ? reinterpret_cast<const uint8_t*>(bytes) : nullptr; }
};

// The document for the command's length, closed on every path.
struct Document {
    int id = 0;
    ~Document() {
        if (id > 0) kit().xmlMgr().close(id);
    }
};

// The archive the import wrote into becomes the editor's open archive: after a refusal too,
// because the archive manager holds it open by then and the rest of the editor must know it.
int recordTarget(GlobalStatus& status, const Kestrova::string& path, int id) {
    status.archiveOpen = true;
    status.filePath = path;
    status.archiveId = id;
    Archive* archive = kit().archiveMgr().get(id);
    if (!archive) return -1;
    status.archiveEncrypted = archive->isEncrypted() || archive->isEncryptedBlocks();
    status.listsChanged = true;
    return 0;
}

// The tabs holding open one of the stored items the merge replaces.
vector<CtrlBase*> tabsHolding(const vector<CtrlBase*>& controllers, const vector<BIXStoredItem>& met) {
    vector<CtrlBase*> holders;
    for (CtrlBase* controller : controllers)
        for (const BIXStoredItem& item : met)
            if (controller->holdsStoredItem(item.name, item.blockType)) {
                holders.push_back(controller);
                break;
            }
    return holders;
}

}  // namespace

int EditorApp::importBIXDialog() { return importBIX(""); }

int EditorApp::importBIX(const Kestrova::string& requested) {
    commitFieldInHand();
    Tool& tool = kit().tool();
    ArchiveMgr& archives = kit().archiveMgr();
    Kestrova::string path = requested;
    if (path.empty() && !chooseFileToOpen(IMPORT_TITLE, XML_FILTER, path)) return -1;

    Document document;
    document.id = kit().xmlMgr().loadFromFile(path, "");
    if (document.id < 1) {
        showError("Could not load the XML file.");
        return -1;
    }
    XML* xml = kit().xmlMgr().get(document.id);
    if (!xml) {
        showError("Could not access the XML file.");
        return -1;
    }
    if (!xml->nodePointTo(1, "BIX")) {
        showError("Error parsing the XML, is it a BIX file?");
        return -1;
    }

    Kestrova::string targetPath;
    int targetId = 0;
    vector<CtrlBase*> holders;
    if (globalStatus->archiveOpen) {
        if (tool.messageBox(IMPORT_TITLE, MERGE_QUESTION, MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_INFO) == MB_BUTTON_YES) {
            targetPath = globalStatus->filePath;
            targetId = globalStatus->archiveId;
            // Asked before room is made, so that No leaves the archive as it was; not for a
            // document the import refuses whole anyway.
            const vector<BIXStoredItem> met = xml->getAttributeString("version", "") == "v1"
                                                  ? bixStoredItemsMet(*xml, targetId)
                                                  : vector<BIXStoredItem>();
            holders = tabsHolding(controllers, met);
            vector<Kestrova::string> unsaved;
            for (CtrlBase* holder : holders)
                if (holder->isModified()) unsaved.push_back(holder->unsavedItemLabel());
            if (!met.empty() && tool.messageBox(IMPORT_TITLE, bixReplaceQuestion(met, unsaved),
                                                MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_QUESTION) != MB_BUTTON_YES)
                return -1;
        } else if (closeArchive() == -1) {
            return -1;
        }
    }
    if (targetId == 0) {
        Kestrova::string newPath;
        if (!bixArchivePath(path, xml->getAttributeString("source", ""), newPath) ||
            (targetId = archives.create(newPath, 0)) < 1) {
            showError("Could not create a new KDC file.");
            return -1;
        }
        targetPath = newPath;
    }

    if (!archives.get(targetId)) {
        archives.close(targetId);
        showError("Could not access the KDC file.");
        return -1;
    }
    const uint64_t needed = bixEntriesNeeded(xml->getAttributeInt("totalblocks", 0));
    Archive* target = archives.get(targetId);
    if (uint64_t(target->getBlockLimit()) - target->getBlockCount() < needed) {
        KeyBuffer key;
        if (bixArchiveNeedsKey(targetId)) {
            if (globalStatus->keySet) {
                std::memcpy(key.bytes, globalStatus->key, sizeof key.bytes);
                key.length = globalStatus->keyLength;
            } else if (askKey(KEY_PROMPT, key.bytes, &key.length) != 1) {
                return -1;
            }
            if (key.length > 0) setSessionKey(key.bytes, unsigned(key.length));
        }
        switch (bixMakeRoom(targetPath, &targetId, needed, key.data(), unsigned(key.length))) {
        case BIX_ROOM_OK:
            break;
        case BIX_ROOM_TOO_LARGE:
            recordTarget(*globalStatus, targetPath, targetId);
            updateFrame();
            showError("Could not resize the KDC file.");
            return -1;
        case BIX_ROOM_RELOAD_FAILED:
            showError("Could not reload the KDC file after resize.");
            globalStatus->reset();
            updateFrame();
            return -1;
        default:
            showError("Could not resize the KDC file.\nThe KDC file was closed.");
            globalStatus->reset();
            updateFrame();
            return -1;
        }
    }

    const uint8_t* sessionKey = globalStatus->keySet ? reinterpret_cast<const uint8_t*>(globalStatus->key) : nullptr;
    const unsigned sessionLength = globalStatus->keySet ? unsigned(globalStatus->keyLength) : 0;
    // A tab's copy of an item the merge replaces would keep the item's name from the new one and
    // could be saved back over it.
    for (CtrlBase* holder : holders) holder->letGoOfItem();
    const int imported = importBIXDocument(*xml, targetId, IMPORT_TITLE, sessionKey, sessionLength);
    kit().xmlMgr().close(document.id);
    document.id = 0;
    if (recordTarget(*globalStatus, targetPath, targetId) != 0) {
        showError("Could not access the KDC file.");
        globalStatus->reset();
        updateFrame();
        return -1;
    }
    updateFrame();
    return imported < 0 ? -1 : 0;
}
