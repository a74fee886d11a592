// The archive menu's own commands: create, close and the about box.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_error.h>

#include <string>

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

// The new archive is first created and closed under a name no file holds, then the open archive is
// let go, an existing file is replaced, and the result is loaded for writing. Returns 0 once the
// new archive is the editor's open one, -1 on a cancel or a failure.
int EditorApp::createArchive() {
    commitFieldInHand();
    Kestrova::string path;
    if (!chooseFileToSave("Create a Kestrova Data Container file", KDC_FILE_FILTER, path)) return -1;
    Tool& tool = kit().tool();
    // A file the user chose to replace is replaced only once the new archive stands beside it
    // and the open one was let go: a failure on the way leaves both as they were.
    Kestrova::string extension;
    tool.fileGetExtension(path, extension);
    tool.strToLowerCase(extension);
    // An archive's file always ends in ".kdc": the kit adds it to a chosen name without it.
    const Kestrova::string target = extension == "kdc" ? path : path + ".kdc";
    const bool replacing = tool.fileExists(target);
    Kestrova::string building = target;
    if (replacing) {
        // The four characters cut off are ".kdc" in whatever case, so "maps.kdc" is built as
        // "maps.new.kdc", or as "maps.new2.kdc", "maps.new3.kdc" and so on while the name is
        // taken.
        const Kestrova::string stem = target.substr(0, target.size() - 4);
        building = stem + ".new.kdc";
        for (int n = 2; tool.fileExists(building); ++n) building = stem + ".new" + std::to_string(n).c_str() + ".kdc";
    }
    const int made = kit().archiveMgr().create(building, 0);
    if (made <= 0) {
        tool.messageBox("New KDC file",
                        "\"" + path + "\" could not be created (code " + std::to_string(made).c_str() +
                            "): the folder may not be writable.\nNothing was changed.",
                        MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    // Creating served only to put the file on disk: it is closed before the rename and loaded
    // again under its final name.
    kit().archiveMgr().close(made);
    // closeArchive asks the user, so a No arrives here as -1: the file just built is removed and
    // the open archive stays open.
    if (globalStatus->archiveId > 0 && closeArchive() != 0) {
        tool.fileRemove(building);
        return -1;
    }
    if (replacing && !tool.fileRename(building, target)) {
        // Read before fileRemove, since a further SDL call could overwrite the error text.
        const Kestrova::string reason = SDL_GetError();
        tool.fileRemove(building);
        tool.messageBox("New KDC file",
                        "\"" + target + "\" could not be replaced: " + reason + "\nThe file is as it was.",
                        MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    // If an archive was open, closeArchive has already reset the status, so a failed load leaves
    // the editor with none.
    const int id = kit().archiveMgr().load(target, AOM_READWRITE);
    if (id <= 0) {
        tool.messageBox("New KDC file",
                        "\"" + path + "\" was created but could not be opened (code " + std::to_string(id).c_str() + ").",
                        MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    globalStatus->archiveOpen = true;
    Archive* archive = kit().archiveMgr().get(id);
    globalStatus->filePath = archive ? archive->getName() : target;
    globalStatus->archiveId = id;
    updateFrame();
    return 0;
}

// Asks every time, even with nothing unsaved. Any answer but Yes gives -1, on which createArchive
// and importBIX give up with the archive still open.
int EditorApp::closeArchive() {
    // Comes before the controllers are asked, so that an edit still in a field can count as a
    // change.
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
    // The id is taken from the status, so the close has to come before the reset.
    kit().archiveMgr().close(globalStatus->archiveId);
    globalStatus->reset();
    updateFrame();
    return 0;
}

// The info panel is shown inside a message box, whose answer decides: Cancel is passed on as QUIT,
// Yes shows the change log, and the rest return 0.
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
