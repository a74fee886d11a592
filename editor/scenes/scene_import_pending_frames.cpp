// Placeholders until the video and animated picture importers land; each refuses plainly.
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_frame_sources.h"

using namespace Kestrova;

// The outputs are zeroed before the refusal, so a caller that ignores the result reads zeros and
// not leftover values.
bool readAnimationInfo(const string&, int& width, int& height, int& frameCount, int& durationMs) {
    width = height = frameCount = durationMs = 0;
    return false;
}
bool readVideoMetadata(Main&, const string&, int& width, int& height, int& durationMs) {
    width = height = durationMs = 0;
    return false;
}
ImportProgress openImportProgress(Main&, ResourceManager*, const string&, int) { return {}; }
// Resets the caller's record to its default state, the same value that opening returns, so closing
// twice does no harm.
void closeImportProgress(Main&, ImportProgress& progress) { progress = {}; }
void showVideoImportTips() {}
// The refusal text is set here; the import methods below return -1 without writing to their string
// argument.
bool CtrlScenes::validateAnimatedImageImport(Scene*, const SceneImportSettings&, string& error) {
    error = "Animated picture import is not available yet.";
    return false;
}
bool CtrlScenes::validateVideoImport(Scene*, const SceneImportSettings&, string& error) {
    error = "Video import is not available yet.";
    return false;
}
int CtrlScenes::importAnimatedImageFrame(Scene*, const SceneImportSettings&, const string&) { return -1; }
int CtrlScenes::importAnimatedImageLayer(Scene*, const SceneImportSettings&, WidgetProgress*, string*) { return -1; }
int CtrlScenes::importVideoLayer(Scene*, const SceneImportSettings&, WidgetProgress*, string*) { return -1; }
