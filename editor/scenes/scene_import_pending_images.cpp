// Placeholders until the picture and Tiled importers land; each refuses plainly.
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_image_import.h"

using namespace Kestrova;

// Returns -1 and leaves the error string untouched, so any text in it comes from the caller.
int CtrlScenes::importTmxScene(const string&, const string&, string&) { return -1; }
int CtrlScenes::importTileSet() { return -1; }
bool CtrlScenes::validateImageImport(Scene*, const SceneImportSettings&, string& error) {
    error = "Picture import is not available yet.";
    return false;
}
int CtrlScenes::importImageLayer(Scene*, const SceneImportSettings&, const string&) { return -1; }
// Zero sizes accompany the failure, so neither output is left unset.
bool probeImageSize(const string&, int& width, int& height) {
    width = height = 0;
    return false;
}
const char* imageFormatName(const string&) { return "Image"; }
// Adds nothing and returns the caller's own string, so the reference lives only as long as that
// string.
string& buildImageImportReport(string& out, Scene*, const SceneImportSettings&, const string&) { return out; }
