// The archive menu's own commands: create, close and the about box.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_error.h>

#include "shell/ctrl_base.h"
#include "shell/editor_app.h"
#include "shell/file_choice.h"
#include "shell/kdc_file_filter.h"
#include "shell/global_status.h"
#include "shell/open_url.h"
#include "shell/resource_manager.h"

using namespace Kestrova;

namespace {


Main& kit() { return Main::instance(); }

}  // namespace

int EditorApp::createArchive() {
    commitFieldInHand();
    Kestrova::string path;
    if (!chooseFileToSave("Create a Kestrova Data Container file", KDC_FILE_FILTER, path)) return -1;
    if (globalStatus->archiveId > 0 && closeArchive() != 0) return -1;
    const int id = kit().archiveMgr().create(path, 0);
    if (id <= 0) return -1;
    globalStatus->archiveOpen = true;
    Archive* archive = kit().archiveMgr().get(id);
    globalStatus->filePath = archive ? archive->getName() : path;
    globalStatus->archiveId = id;
    updateFrame();
    return 0;
}

int EditorApp::closeArchive() {
    commitFieldInHand();
    Kestrova::string unsaved;
    for (const CtrlBase* controller : controllers)
        if (controller->isModified()) unsaved += "\n  " + controller->unsavedItemLabel();
    const Kestrova::string text =
        unsaved.empty() ? "File \"" + globalStatus->filePath + "\" is opened\nDo you want to close it?"
                        : "Unsaved changes would be lost by closing \"" + globalStatus->filePath + "\":" + unsaved +
                              "\n\nClose it and lose them? No goes back to them.";
    if (kit().tool().messageBox("Close current KDC file", text, MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_INFO) !=
        MB_BUTTON_YES)
        return -1;
    kit().archiveMgr().close(globalStatus->archiveId);
    globalStatus->reset();
    updateFrame();
    return 0;
}

int EditorApp::showAbout() {
    const int info = resourceManager->getResource(ResourceManager::kInfoPanel);
    if (info <= 0) return 0;
    const eMsgBoxButton answer = kit().tool().messageBox(TITLE, "", MB_BUTTON_NONE, MB_TYPE_NONE, 0, info, 0);
    if (answer == MB_BUTTON_CANCEL) return QUIT;
    if (answer == MB_BUTTON_YES) {
        // The ChangeLog button carries the id of a Yes answer.
        Kestrova::string directory;
        kit().tool().fileGetExePath(directory);
        const Kestrova::string changeLog = directory + "/" + "CHANGELOG.md";
        // A click the desktop could not answer would otherwise go unanswered.
        if (!openUrl(changeLog.c_str()))
            kit().tool().messageBox("Change log",
                                    Kestrova::string("The change log could not be shown: ") + SDL_GetError() +
                                        ".\nThe change log is the file:\n" + changeLog,
                                    MB_BUTTON_OK, MB_TYPE_INFO);
    }
    return 0;
}
