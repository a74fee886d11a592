// The BIX import reached from the menu and the command line.
#include <Kestrova/Log.h>

#include "shell/editor_app.h"
#include "shell/editor_log.h"

using namespace Kestrova;

int EditorApp::importBIXDialog() { return importBIX(""); }

int EditorApp::importBIX(const Kestrova::string& path) {
    editorLog().msg(LL_WARNING, " [EditorZov] Warning: BIX import is not available yet (%s).\n", path.c_str());
    return -1;
}
