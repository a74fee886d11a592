// The checks every import record passes before its importer runs: the ones all sources share
// here, then the importer's own for the source kind.
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_checks.h"
#include "scenes/scene_import_settings.h"

using namespace Kestrova;

// Decides whether an import may start and supplies the title for its message boxes. The shared
// checks run first, from source kind through name to colour key, and the first refusal leaves its
// text in error and ends the run. The switch then hands the record to the check for its kind. Add
// layer without a source is settled early and does not reach the switch. The record can be changed
// on the way: an image layer loses its tile size.
bool CtrlScenes::validateImportSettings(Scene* scene, SceneImportSettings& settings, bool newScene, string& title,
                                        string& error) {
    title = newScene ? "New Scene" : "Add layer";
    error.clear();
    const int kind = settings.sourceKind;
    if (!newScene) {
        // Without a source, Add layer makes an empty object layer of the name typed.
        if (settings.sourcePath.empty()) {
            if (settings.name.empty())
                error = "Load a picture, video or Universal VTT map to import, or type a name for an empty object "
                        "layer.";
            else if (isLayerNameInUse(scene, settings.name))
                error = "Layer name is already in use.";
            else if (checkTargetLayer(scene, settings.targetLayer, error))
                title = settings.addedLayerTitle();
            // Success is read from error alone, so a refusal in the chain above has to leave a
            // text.
            return error.empty();
        }
        if (kind != SceneImportSettings::SOURCE_IMAGE && kind != SceneImportSettings::SOURCE_FRAMES &&
            kind != SceneImportSettings::SOURCE_UVTT) {
            error = "Unsupported source. Use BMP/GIF/JPG/PCX/PNG/TGA/WebP, FFmpeg video, or UVTT files.";
            return false;
        }
    } else if (!settings.sourcePath.empty() &&
               (kind < SceneImportSettings::SOURCE_IMAGE || kind > SceneImportSettings::SOURCE_UVTT)) {
        // The test relies on the accepted kinds being the unbroken range 1 to 4. A new scene
        // without a source skips it.
        error = "Unsupported source.";
        return false;
    }
    if (settings.name.empty()) {
        error = newScene ? "Scene name is required." : "Layer name is required.";
        return false;
    }
    // For a UVTT map the name is only the prefix of the new layers, so it is not compared with
    // existing names here.
    if (!newScene && kind != SceneImportSettings::SOURCE_UVTT && isLayerNameInUse(scene, settings.name)) {
        error = "Layer name is already in use.";
        return false;
    }
    // Black is 0 and valid; a negative value marks a text that was not a colour.
    if (settings.useColorKey && settings.colorKey < 0) {
        error = "Color key must use #RRGGBB format.";
        return false;
    }
    const bool animated = settings.sourceSubKind == SceneImportSettings::SUB_ANIMATION;
    switch (kind) {
    case SceneImportSettings::SOURCE_IMAGE:
        if (settings.imageLayer) {
            settings.tileWidth = 0;
            settings.tileHeight = 0;
        } else if (settings.tileWidth < 1 || settings.tileHeight < 1) {
            error = "Tile width and height are required for tile/video import.";
            return false;
        }
        title = newScene ? "New Scene" : settings.addedLayerTitle();
        // With SOURCE_IMAGE, animated means a one-frame GIF, which the probe marks SUB_ANIMATION.
        if (animated ? validateAnimatedImageImport(scene, settings, error) : validateImageImport(scene, settings, error))
            return true;
        // A check that refuses without giving a reason still leaves the user a text.
        if (error.empty()) error = "Image import settings are invalid.";
        return false;
    case SceneImportSettings::SOURCE_FRAMES:
        if (settings.tileWidth < 1 || settings.tileHeight < 1) {
            error = "Tile width and height are required for tile/video import.";
            return false;
        }
        title = newScene ? "New Scene" : animated ? "Import animated image layer" : "Import video layer";
        if (animated ? validateAnimatedImageImport(scene, settings, error) : validateVideoImport(scene, settings, error))
            return true;
        if (error.empty())
            error = animated ? "Animated image import settings are invalid." : "Video import settings are invalid.";
        return false;
    case SceneImportSettings::SOURCE_UVTT:
        title = newScene ? "New UVTT Scene" : "Import UVTT layers";
        return validateUvttImport(scene, settings, newScene, error);
    // Reached by a new scene without a source, SOURCE_NONE, or from a .tmx file; for these the
    // shared checks are all that is asked here.
    default: return true;
    }
}
