// File dialogs whose failure is shown to the user.
#include "shell/file_choice.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <cctype>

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

// A path typed into the dialog comes back with the white space typed after it, which a user
// does not mean as part of the file's name (a paste often brings it): it is left out, unless a
// file of that exact name exists.
Kestrova::string meantPath(const Kestrova::string& path) {
    size_t end = path.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(path[end - 1]))) --end;
    if (end == 0 || end == path.size() || Kestrova::Main::instance().tool().fileExists(path)) return path;
    return path.substr(0, end);
}

}  // namespace

bool chooseFileToOpen(const char* title, const char* filters, Kestrova::string& path) {
    if (!Kestrova::Main::instance().tool().fileOpenDialog(title, filters, path)) return reportFailure(title);
    path = meantPath(path);
    return true;
}

bool chooseFileToSave(const char* title, const char* filters, Kestrova::string& path) {
    if (!Kestrova::Main::instance().tool().fileSaveDialog(title, filters, path)) return reportFailure(title);
    path = meantPath(path);
    return true;
}
