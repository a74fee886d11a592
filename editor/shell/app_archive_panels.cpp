// The archive panels reached from the menu: encryption, tools and the blocks table, and the
// BIX import. Each waits on its panel until the user closes it.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include "shell/editor_app.h"
#include "shell/editor_log.h"
#include "shell/global_status.h"
#include "shell/resource_manager.h"

using namespace Kestrova;

namespace {

constexpr int CLOSE_BUTTON = 1;
constexpr int CANCEL_BUTTON = 101;

// Waits until the button with that id is pressed; QUIT when a quit came first, else 0.
int waitForButton(EditorApp& app, int panelId, int buttonId) {
    const int result = app.runModalPanel(panelId, [buttonId](int widgetId) { return widgetId == buttonId ? 1 : 0; });
    return result == EditorApp::QUIT ? EditorApp::QUIT : 0;
}

}  // namespace

int EditorApp::showEncryptionPanel() {
    return waitForButton(*this, resourceManager->getResource(ResourceManager::kSecurePanel), CANCEL_BUTTON);
}

int EditorApp::showToolsPanel() {
    return waitForButton(*this, resourceManager->getResource(ResourceManager::kToolsPanel), CLOSE_BUTTON);
}

int EditorApp::showAllBlocks() {
    return waitForButton(*this, resourceManager->getResource(ResourceManager::kBlocksPanel), CLOSE_BUTTON);
}

int EditorApp::setArchiveKey() {
    Archive* archive = Main::instance().archiveMgr().get(globalStatus->archiveId);
    if (!archive || !globalStatus->keySet) return -1;
    return archive->setKey(reinterpret_cast<const uint8_t*>(globalStatus->key),
                           static_cast<unsigned>(globalStatus->keyLength)) == 0
               ? 0
               : -1;
}

int EditorApp::importBIXDialog() { return importBIX(""); }

int EditorApp::importBIX(const Kestrova::string& path) {
    editorLog().msg(LL_WARNING, " [EditorZov] Warning: BIX import is not available yet (%s).\n", path.c_str());
    return -1;
}
