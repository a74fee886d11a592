// File dialogs whose failure is shown to the user.
#include "shell/file_choice.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "shell/editor_log.h"

namespace {

bool reportFailure(const char* title) {
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    const Kestrova::string& reason = tool.getFileDialogFailure();
    if (reason.empty()) return false;
    editorLog().msg(Kestrova::LL_ERROR, " [EditorZov] Error: the file dialog could not be opened: %s\n", reason.c_str());
    tool.messageBox(title, "The file dialog could not be opened:\n" + reason, Kestrova::MB_BUTTON_OK,
                    Kestrova::MB_TYPE_ERROR);
    return false;
}

}  // namespace

bool chooseFileToOpen(const char* title, const char* filters, Kestrova::string& path) {
    return Kestrova::Main::instance().tool().fileOpenDialog(title, filters, path) || reportFailure(title);
}

bool chooseFileToSave(const char* title, const char* filters, Kestrova::string& path) {
    return Kestrova::Main::instance().tool().fileSaveDialog(title, filters, path) || reportFailure(title);
}
