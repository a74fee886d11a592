// The question an export asks before it replaces a file.
#include "tabs/overwrite_question.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "tabs/export_file_name.h"

using namespace Kestrova;

namespace {

int askToReplace(const string& shown) {
    const string text = "The file \"" + shown + "\" already exists.\nDo you want to overwrite it?";
    const eMsgBoxButton answer =
        Main::instance().tool().messageBox("Export file", text, MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_QUESTION);
    return answer == MB_BUTTON_YES ? 0 : -1;
}

}  // namespace

int confirmOverwrite(const string& path) {
    if (!Main::instance().tool().fileExists(path)) return 0;
    // The last component as it stands: a dot in a folder's name or a file without an
    // extension must not change the name the user is asked about.
    string shown = path;
    exportFileName(path, shown);
    return askToReplace(shown);
}

int confirmOverwriteOfPath(const string& path) {
    if (!Main::instance().tool().fileExists(path)) return 0;
    return askToReplace(path);
}
