// Opening a KDC archive as the editor's archive: from the menu (a file dialog asks) or from the
// command line.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "shell/editor_app.h"
#include "shell/global_status.h"

using namespace Kestrova;

namespace {

const char* const OPEN_TITLE = "Load a Kestrova Data Container file";
const char KDC_FILTER[] = "Kestrova Data Container Files (*.kdc)\0*.kdc\0";
constexpr int KEY_NEEDED = -477;

Main& kit() { return Main::instance(); }

void showError(const Kestrova::string& text) {
    kit().tool().messageBox(OPEN_TITLE, text, MB_BUTTON_OK, MB_TYPE_ERROR);
}

}  // namespace

int EditorApp::openArchiveDialog() { return openArchive(""); }

int EditorApp::openArchive(const Kestrova::string& requested) {
    Tool& tool = kit().tool();
    ArchiveMgr& archives = kit().archiveMgr();
    Kestrova::string path = requested;
    if (path.empty() && !tool.fileOpenDialog(OPEN_TITLE, KDC_FILTER, path)) return -1;
    if (!tool.fileCheckExtension(path, "kdc")) path += ".kdc";
    if (!tool.fileExists(path)) {
        showError("The KDC file does not exist:\n" + path);
        return -1;
    }

    char key[33] = {};
    int keyLength = 0;
    bool keyEntered = false;
    int id = archives.load(path, AOM_READWRITE);
    if (id == KEY_NEEDED && askKey("KDC is secured, enter the key:", key, &keyLength) == 1) {
        id = archives.load(path, AOM_READWRITE, reinterpret_cast<const uint8_t*>(key),
                           static_cast<unsigned>(keyLength));
        keyEntered = true;
    }
    if (id <= 0) {
        wipeKeyBytes(key, sizeof key);
        showError("Could not load the KDC file.");
        return -1;
    }
    Archive* archive = archives.get(id);
    if (!archive) {
        wipeKeyBytes(key, sizeof key);
        archives.close(id);
        showError("Could not access the KDC file.");
        return -1;
    }
    const bool encrypted = archive->isEncrypted() || archive->isEncryptedBlocks();
    if (globalStatus->archiveOpen && closeArchive() != 0) {
        wipeKeyBytes(key, sizeof key);
        archives.close(id);
        return -1;
    }
    globalStatus->archiveOpen = true;
    globalStatus->archiveEncrypted = encrypted;
    globalStatus->filePath = path;
    globalStatus->archiveId = id;
    if (keyEntered) setSessionKey(key, static_cast<unsigned>(keyLength));
    wipeKeyBytes(key, sizeof key);
    globalStatus->listsChanged = true;
    updateFrame();
    return 0;
}
