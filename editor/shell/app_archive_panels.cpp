// The archive panels reached from the menu: the key and index encryption, the tools with the
// archive's information, defragmentation and resizing, and the table of every block. Each
// rebuilds its texts from the archive on every pass, so it always shows the current state.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_filesystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/edit_scroll.h"
#include "shell/editor_app.h"
#include "shell/editor_log.h"
#include "shell/editor_note.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// The Secure panel.
constexpr int SET_KEY = 100;
// askKey in app_modal.cpp shows this same panel and repeats the ids 100, 101, 112, 114 and 118
// under its own names, so a change here has to be made there too.
constexpr int SECURE_CANCEL = 101;
constexpr int KEY_FIELD = 112;
constexpr int INDEX_LOCK = 114;
constexpr int SECURE_TITLE = 118;
// The Tools panel.
constexpr int TOOLS_CLOSE = 1;
// This and DEFRAG are compared with the answer of the message box that shows the panel, whereas
// MAX_BLOCKS is used to look up a number field.
constexpr int SHOW_BLOCKS = 4;
constexpr int DEFRAG = 8;
constexpr int MAX_BLOCKS = 113;
constexpr int FIRST_INFO_LINE = 300;
// The Blocks panel.
constexpr int BLOCKS_TABLE = 112;
constexpr int BLOCKS_SLIDER = 117;

// In bytes. The key buffers hold 33, so that a zero still follows a key of full length, and
// setSessionKey cuts at the same 32.
constexpr int MAX_KEY = 32;
// The block limit field reaches at least this far: an archive limited to 1024 blocks can be raised
// to 8192, while one limited to 10000 gets 10000 as its upper end.
constexpr unsigned MIN_MAX_BLOCKS_CEILING = 8192;
// Fragmentation up to this value counts as none when the tools panel decides whether a
// defragmentation has anything to do.
constexpr float NO_FRAGMENTATION = 2.220446e-16f;

Main& kit() { return Main::instance(); }

eMsgBoxButton showBox(const char* title, const char* text, eMsgBoxButton buttons, eMsgBoxType type) {
    return kit().tool().messageBox(title, text, buttons, type);
}

// Gives both the panel, for its widgets, and its id, which the modal calls take. The id is 0
// without resources, and the panel is null whenever the id is not positive.
Panel* panelFor(ResourceManager* resources, int code, int* id) {
    *id = resources ? resources->getResource(code) : 0;
    return *id > 0 ? kit().guiMgr().getPanel(*id) : nullptr;
}

WidgetTextEdit* keyField(Panel* secure) { return secure ? secure->getTextEdit(KEY_FIELD) : nullptr; }

void clearKeyField(Panel* secure) {
    if (WidgetTextEdit* field = keyField(secure)) field->setText("");
}

// Run before each showing, because askKey leaves its own prompt, button text and positions on the
// shared panel and hides the index button, which therefore has to be shown again here.
void setUpSecurePanel(Panel& secure, const Archive& archive, const GlobalStatus& status) {
    if (WidgetLabel* title = secure.getLabel(SECURE_TITLE))
        title->setText("KDC encryption and password", centre(0), centre(2));
    if (WidgetButton* setKey = secure.getButton(SET_KEY)) {
        setKey->setText("Set key", centre(0), centre(0));
        setKey->setPosition(centre(-115), bottom(-10));
    }
    if (WidgetButton* indexLock = secure.getButton(INDEX_LOCK)) {
        indexLock->setText(archive.isEncrypted() ? "Decrypt index" : "Encrypt index", centre(0), centre(0));
        indexLock->setPosition(centre(0), bottom(-10));
        indexLock->show();
    }
    if (WidgetButton* cancel = secure.getButton(SECURE_CANCEL)) cancel->setPosition(centre(115), bottom(-10));
    // The session key is shown only in a masked field.
    WidgetTextEdit* field = keyField(&secure);
    if (field) field->setText(status.keySet && field->isMasked() ? Kestrova::string(status.key, static_cast<size_t>(status.keyLength)) : "");
}

void setInfoLine(Panel& tools, int line, const char* text) {
    if (WidgetLabel* label = tools.getLabel(FIRST_INFO_LINE + line)) label->setText(text, centre(0), centre(0));
}

// A size that cannot be read from disk stays at "0 B"; the other figures come from the open
// archive.
void showArchiveInfo(Panel& tools, Archive& archive, const Kestrova::string& filePath) {
    char text[160];
    setInfoLine(tools, 0, "Version: KDCv2");
    setInfoLine(tools, 1, ("Creation date: " + archive.getCreationDate()).c_str());
    setInfoLine(tools, 2, ("Last modification: " + archive.getModificationDate()).c_str());
    std::snprintf(text, sizeof text, "Encrypted index: %s - Encrypted blocks: %s", archive.isEncrypted() ? "Yes" : "No",
                  archive.isEncryptedBlocks() ? "Yes" : "No");
    setInfoLine(tools, 3, text);
    char size[32] = "0 B";
    SDL_PathInfo info{};
    if (SDL_GetPathInfo(filePath.c_str(), &info)) formatByteSize(static_cast<int64_t>(info.size), size, sizeof size, true);
    std::snprintf(text, sizeof text, "File size: %s", size);
    setInfoLine(tools, 4, text);
    std::snprintf(text, sizeof text, "Fragmentation: %3.2f%%", archive.getFragmentation());
    setInfoLine(tools, 5, text);
    const unsigned active = archive.getBlockCount();
    // Deleted entries still count in the index, so 120 entries with 100 blocks in use read
    // "100/20".
    std::snprintf(text, sizeof text, "Used/Deleted: %u/%u - Max blocks:", active, archive.getIndexCount() - active);
    setInfoLine(tools, 6, text);
    if (WidgetNumberEdit* maxBlocks = tools.getNumberEdit(MAX_BLOCKS)) {
        // The lower end is the number of blocks in use, so the field does not offer a limit that
        // could not hold them.
        maxBlocks->setRange(static_cast<float>(active),
                            static_cast<float>(std::max(archive.getBlockLimit(), MIN_MAX_BLOCKS_CEILING)));
        maxBlocks->setValue(static_cast<float>(archive.getBlockLimit()));
    }
}

// One row of the blocks table, its columns under the header's.
Kestrova::string blockRow(unsigned index, const Archive::Block& block) {
    char size[32];
    formatByteSize(static_cast<int64_t>(block.storedSize), size, 16, true);
    char row[128];
    // The widths match the header written by showAllBlocks. Longer names and types are cut at 32
    // and 16 characters, which keeps the columns aligned and the row within its buffer.
    std::snprintf(row, sizeof row, "%-6u| %-32.32s| %-16.16s| %10s", index, block.name, block.type, size);
    return row;
}

}  // namespace

// Takes the password from the panel's field, gives it to the archive and, if accepted, keeps it as
// the session key. Returns 0 on success and -1 after telling the user why not. Only the first 32
// bytes count, so a 40-byte password is used without its last 8.
int EditorApp::setArchiveKey(Archive* archive, Panel* secure) {
    WidgetTextEdit* field = keyField(secure);
    Kestrova::string text;
    if (field) {
        field->getText(text);
        // Emptied at once, so that the password does not stay in the field on any of the paths
        // below.
        field->setText("");
    }
    if (text.empty()) {
        showBox("KDC encryption", "Enter a password before setting the KDC key.", MB_BUTTON_OK, MB_TYPE_WARNING);
        return -1;
    }
    char key[33] = {};
    const int length = std::min(static_cast<int>(text.size()), MAX_KEY);
    std::memcpy(key, text.data(), static_cast<size_t>(length));
    wipeKeyBytes(text.data(), text.size());
    int result = -1;
    // The session key changes only after the archive has accepted the key: a refused one leaves
    // the earlier session key in place.
    if (archive && archive->setKey(reinterpret_cast<const uint8_t*>(key), static_cast<unsigned>(length)) == 0) {
        setSessionKey(key, static_cast<unsigned>(length));
        result = 0;
    } else {
        const bool holdsEncryptedData = archive && (archive->isEncrypted() || archive->isEncryptedBlocks());
        showBox("KDC encryption",
                holdsEncryptedData
                    ? "This KDC already contains encrypted data. The key cannot be changed while it is open."
                    : "Could not set the KDC key.",
                MB_BUTTON_OK, MB_TYPE_ERROR);
    }
    wipeKeyBytes(key, sizeof key);
    return result;
}

// Stays on the panel until the index is encrypted or decrypted, or the user leaves. Setting a key
// alone starts another pass, in which setUpSecurePanel puts the new session key into the masked
// field.
int EditorApp::showEncryptionPanel() {
    Archive* archive = kit().archiveMgr().get(globalStatus->archiveId);
    int secureId = 0;
    Panel* secure = panelFor(resourceManager, ResourceManager::kSecurePanel, &secureId);
    if (!archive || !secure) return -1;
    for (;;) {
        setUpSecurePanel(*secure, *archive, *globalStatus);
        const int choice = runModalPanel(
            secureId,
            [](int widgetId) {
                // A 0 keeps runModalPanel waiting, so other widgets, the key field among them, do
                // not end the wait.
                if (widgetId == SET_KEY || widgetId == INDEX_LOCK) return widgetId;
                return widgetId == SECURE_CANCEL ? 2 : 0;
            },
            KEY_FIELD);
        if (choice == SET_KEY) {
            setArchiveKey(archive, secure);
            continue;
        }
        if (choice != INDEX_LOCK) {
            // setUpSecurePanel may have filled the field with the session key, which must not stay
            // behind in the hidden panel.
            clearKeyField(secure);
            return choice == QUIT ? QUIT : 0;
        }
        // Read before the change, since it selects the direction and later the wording of the
        // note.
        const bool wasEncrypted = archive->isEncrypted();
        // Both directions need a key first. On success setArchiveKey has already emptied the
        // field, so the return below has nothing left to clear.
        if (setArchiveKey(archive, secure) != 0) continue;
        if ((wasEncrypted ? archive->decrypt() : archive->encrypt()) != 0) {
            showBox("KDC encryption", "Could not update the KDC index encryption state.", MB_BUTTON_OK, MB_TYPE_ERROR);
            continue;
        }
        // Covers blocks as well as the index: after the index is decrypted this stays true if
        // blocks are still encrypted, and showToolsPanel then still supplies a key.
        globalStatus->archiveEncrypted = archive->isEncrypted() || archive->isEncryptedBlocks();
        updateFrame();
        showNote("KDC encryption", wasEncrypted ? "KDC index decrypted." : "KDC index encrypted.", MB_TYPE_INFO, 2000);
        return 0;
    }
}

// Each pass shows fresh figures and acts on one choice. The blocks table, a declined
// defragmentation and a completed one all lead back to the panel.
int EditorApp::showToolsPanel() {
    for (;;) {
        ArchiveMgr& archives = kit().archiveMgr();
        // Fetched again on every pass, because a defragmentation closes the archive and loads it
        // under a new id.
        Archive* archive = archives.get(globalStatus->archiveId);
        if (!archive) {
            showBox("KDC tools", "The KDC file is not loaded.", MB_BUTTON_OK, MB_TYPE_ERROR);
            return 0;
        }
        int toolsId = 0;
        Panel* tools = panelFor(resourceManager, ResourceManager::kToolsPanel, &toolsId);
        if (!tools) {
            showBox("KDC tools", "The KDC tools panel is not available.", MB_BUTTON_OK, MB_TYPE_ERROR);
            return 0;
        }
        showArchiveInfo(*tools, *archive, globalStatus->filePath);
        const eMsgBoxButton choice =
            kit().tool().messageBox("KDC Info and Options", "", MB_BUTTON_NONE, MB_TYPE_NONE, 0, toolsId, 0);
        if (choice == SHOW_BLOCKS) {
            if (showAllBlocks() == QUIT) return QUIT;
            continue;
        }
        // The panel has no Cancel button: a cancel is the message box's word for a quit.
        if (choice == MB_BUTTON_CANCEL) return QUIT;
        if (choice != DEFRAG) return 0;

        const eMsgBoxButton answer = showBox(
            "Defrag/resize the KDC file",
            "Blocks (Images, sprites, music, etc) deletion is a soft-action,\nthey can be restored on the Undelete "
            "tab.\nHowever, this action will physically remove all these soft-deleted blocks.\nDo you want to "
            "continue ? ",
            MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_INFO);
        if (answer == MB_BUTTON_CANCEL) return QUIT;
        if (answer != MB_BUTTON_YES) continue;
        WidgetNumberEdit* maxBlocks = tools->getNumberEdit(MAX_BLOCKS);
        // The fraction is dropped and negatives become 0 before the conversion to unsigned, so
        // 2048.7 gives 2048. Without the field the present limit is kept.
        const unsigned newMax =
            maxBlocks ? static_cast<unsigned>(std::max(0.0f, std::trunc(maxBlocks->getValue()))) : archive->getBlockLimit();
        // With the same limit and no fragmentation there is nothing to gain, so the archive is not
        // closed and rebuilt.
        if (newMax == archive->getBlockLimit() && archive->getFragmentation() <= NO_FRAGMENTATION) continue;

        char key[33] = {};
        int keyLength = 0;
        // The key is obtained while the archive is still open, so that giving up at the prompt
        // leaves it open. A quit seen during the prompt is not lost: runModalPanel puts it back in
        // the event queue.
        if (globalStatus->archiveEncrypted) {
            if (globalStatus->keySet) {
                keyLength = globalStatus->keyLength;
                std::memcpy(key, globalStatus->key, static_cast<size_t>(keyLength));
            } else if (askKey("KDC is secured, enter the key:", key, &keyLength) != 1) {
                wipeKeyBytes(key, sizeof key);
                return -1;
            }
            // Passes the local copy, as setSessionKey wipes the stored key before copying and
            // could not be given that one.
            if (keyLength > 0) setSessionKey(key, static_cast<unsigned>(keyLength));
        }
        const uint8_t* keyBytes = keyLength > 0 ? reinterpret_cast<const uint8_t*>(key) : nullptr;
        // defrag works on the file by its path, so the archive is closed first. From here the id
        // in the status is stale until the reload replaces it or a reset drops it.
        archives.close(globalStatus->archiveId);
        if (archives.defrag(globalStatus->filePath, newMax, keyBytes, static_cast<unsigned>(keyLength)) != 0) {
            wipeKeyBytes(key, sizeof key);
            showBox("Defrag a KDC file", "Could not defrag/resize the KDC file.\nThe KDC file was closed.",
                    MB_BUTTON_OK, MB_TYPE_ERROR);
            globalStatus->reset();
            updateFrame();
            return -1;
        }
        const int reloaded =
            archives.load(globalStatus->filePath, AOM_READWRITE, keyBytes, static_cast<unsigned>(keyLength));
        // keyBytes points into this buffer, so it can be wiped only after both defrag and load
        // have used it.
        wipeKeyBytes(key, sizeof key);
        if (reloaded < 1) {
            showBox("Defrag a KDC file", "Could not reload the KDC file after defrag/resize.", MB_BUTTON_OK,
                    MB_TYPE_ERROR);
            globalStatus->reset();
        } else {
            globalStatus->archiveId = reloaded;
        }
        // Set after a failed reload too, and after the reset, so that the reset cannot undo it.
        globalStatus->listsChanged = true;
        updateFrame();
        if (reloaded < 1) return -1;
    }
}

// Fills the table once, then shows it until the user leaves. Returns QUIT on a cancel, which
// showToolsPanel passes on, and 0 otherwise.
int EditorApp::showAllBlocks() {
    Archive* archive = kit().archiveMgr().get(globalStatus->archiveId);
    int blocksId = 0;
    Panel* blocks = panelFor(resourceManager, ResourceManager::kBlocksPanel, &blocksId);
    if (!archive || !blocks) return 0;
    WidgetTextEdit* table = blocks->getTextEdit(BLOCKS_TABLE);
    if (table) {
        table->setText("");
        table->appendText("Index | Name                            | Type            | Block Size");
        table->appendLine("------|---------------------------------|-----------------|-----------");
        const unsigned count = archive->getIndexCount();
        for (unsigned i = 0; i < count; ++i) {
            Archive::Block block;
            // An entry that blockAt refuses with a negative result gets no row. The others keep
            // their index position, so the numbers shown can have gaps.
            if (archive->blockAt(i, block) >= 0) table->appendLine(blockRow(i, block));
        }
    }
    // Done once the rows are in, so that the slider is matched to the full text.
    syncEditScrollSlider(table, blocks->getSlider(BLOCKS_SLIDER));
    const eMsgBoxButton answer =
        kit().tool().messageBox("KDC Blocks Information", "", MB_BUTTON_NONE, MB_TYPE_NONE, 0, blocksId, 0);
    return answer == MB_BUTTON_CANCEL ? QUIT : 0;
}
