// The question an export asks before it replaces a file.
#include "tabs/overwrite_question.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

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
    Tool& tool = Main::instance().tool();
    if (!tool.fileExists(path)) return 0;
    string name, extension;
    tool.fileGetName(path, name);
    tool.fileGetExtension(path, extension);
    if (!extension.empty()) name += "." + extension;
    return askToReplace(name);
}

int confirmOverwriteOfPath(const string& path) {
    if (!Main::instance().tool().fileExists(path)) return 0;
    return askToReplace(path);
}
