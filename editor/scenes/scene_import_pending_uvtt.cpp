// Placeholders until the Universal VTT importer lands; each refuses plainly.
#include "scenes/ctrl_scenes.h"

using namespace Kestrova;

// Each of the three UVTT entry points ignores its inputs, writes the same message to error and
// reports failure, as false or -1, so a caller that checks the result can show that text.
bool CtrlScenes::readUvttSummary(const string&, SceneImportSettings&, string& error) {
    error = "Universal VTT import is not available yet.";
    return false;
}
bool CtrlScenes::validateUvttImport(Scene*, const SceneImportSettings&, bool, string& error) {
    error = "Universal VTT import is not available yet.";
    return false;
}
int CtrlScenes::importUvtt(Scene*&, const SceneImportSettings&, bool, string&, string& error) {
    error = "Universal VTT import is not available yet.";
    return -1;
}
