// The Scenes tab's side of a Universal VTT import: the summary the dialog shows, the checks of
// its settings, and the import that swaps the tab's Scene for the one built.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <yyjson.h>

#include "importers/uvtt_reader.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_checks.h"
#include "scenes/scene_import_settings.h"
#include "scenes/scene_uvtt_builder.h"
#include "shell/global_status.h"

using namespace Kestrova;

namespace {

// Lets a check set its message and return false in one statement.
bool refuse(string& error, const char* message) {
    error = message;
    return false;
}

}  // namespace

// Parses the file and copies its figures into `settings` for the dialog and for
// validateUvttImport. `uvttValid` is cleared first and set last, so an early return leaves it
// false. A parse failure is the only reason for false; its message is also kept in `uvttError`,
// which validateUvttImport shows later.
bool CtrlScenes::readUvttSummary(const string& path, SceneImportSettings& settings, string& error) {
    settings.uvttValid = false;
    settings.uvttPortalsValid = false;
    settings.uvttMergedPortalCount = 0;
    settings.uvttError.clear();
    UvttDocument doc;
    if (parseUvttDocument(path, doc, error) != 0) {
        settings.uvttError = error;
        return false;
    }
    // Records which file the figures describe, so that validateUvttImport can tell when another
    // one has been chosen.
    settings.uvttProbePath = path;
    settings.uvttGenerator = doc.generator;
    settings.uvttCellsX = doc.cellsX;
    settings.uvttCellsY = doc.cellsY;
    settings.uvttPixelsPerGrid = doc.pixelsPerGrid;
    settings.uvttPixelWidth = doc.pixelWidth;
    settings.uvttPixelHeight = doc.pixelHeight;
    settings.uvttWallCount = int32_t(uvttArrayCount(doc.walls));
    settings.uvttObjectOccluderCount = int32_t(uvttArrayCount(doc.objectOccluders));
    settings.uvttPortalSegmentCount = int32_t(uvttArrayCount(doc.portals));

    // Malformed portals never fail the summary: the dialog can still import the rest.
    UvttPortals portals;
    int32_t skipped = 0;
    uint64_t points = 0;
    // The portals are collected only to learn whether they can be and how many result; the list
    // itself is dropped. A failure switches both portal options off and clears the message,
    // because the summary still succeeds.
    if (doc.portalsMalformed || !collectUvttPortals(doc, true, portals, skipped, points, error)) {
        settings.uvttImportPortals = false;
        settings.uvttMergePortals = false;
        error.clear();
    } else {
        settings.uvttPortalsValid = true;
        settings.uvttMergedPortalCount = int32_t(portals.size());
    }
    settings.uvttLightCount = int32_t(uvttArrayCount(doc.lights));
    settings.uvttBakedLighting = doc.bakedLighting;
    // An empty string counts as no picture, and validateUvttImport then accepts only map mode 2.
    settings.uvttHasImage = yyjson_is_str(doc.image) && yyjson_get_len(doc.image) > 0;
    settings.uvttValid = true;
    return true;
}

// Checks the settings against the figures from readUvttSummary without parsing the file again. The
// first check that fails supplies the message.
bool CtrlScenes::validateUvttImport(Scene* scene, const SceneImportSettings& settings, bool newScene,
                                    string& error) {
    error.clear();
    // Figures read from one file must not be used to judge another, so a changed source path is
    // refused until its summary has been read.
    if (!settings.uvttValid || settings.uvttProbePath != settings.sourcePath) {
        error = settings.uvttError.empty() ? string("UVTT metadata is not valid.") : settings.uvttError;
        return false;
    }
    if (!Main::instance().tool().fileExists(settings.sourcePath)) return refuse(error, "UVTT source file does not exist.");
    if (!checkTargetLayer(scene, settings.targetLayer, error)) return false;
    if (!newScene && !checkArchiveReady(scene, error)) return false;
    // Mode 0 cuts the map into tiles, 1 makes it an image layer and 2 leaves it out.
    if (settings.uvttMapMode < 0 || settings.uvttMapMode > 2) return refuse(error, "UVTT map import mode is invalid.");
    const bool map = settings.uvttMapMode != 2;
    if (map && !settings.uvttHasImage)
        return refuse(error, "UVTT has no embedded image. Select Do not import for the map.");
    if (settings.uvttImportPortals && !settings.uvttPortalsValid)
        return refuse(error, "UVTT portal geometry is malformed. Disable portal import to import the other valid content.");
    if (map) {
        // 64-bit values keep the product from overflowing. Both limits count: 16384 x 1024 is
        // exactly 16777216 pixels and passes, while 8192 x 4096 has allowed sides but 33554432
        // pixels and is refused.
        const int64_t width = settings.uvttPixelWidth, height = settings.uvttPixelHeight;
        if (width > UVTT_MAX_IMAGE_SIDE || height > UVTT_MAX_IMAGE_SIDE || width * height > UVTT_MAX_IMAGE_PIXELS)
            return refuse(error,
                          "UVTT map image exceeds the supported 16384-pixel dimension or 16-megapixel limit. Select Do "
                          "not import for the map.");
        if (settings.uvttMapMode == 0) {
            // Must come before the remainders below, which would divide by zero.
            if (settings.tileWidth < 1 || settings.tileHeight < 1)
                return refuse(error, "UVTT tile layer requires a tile width and height greater than zero.");
            if (!fitsUvttTileConversion(settings.uvttPixelWidth, settings.uvttPixelHeight, settings.tileWidth,
                                        settings.tileHeight))
                return refuse(error, "UVTT tile conversion exceeds the supported 262144-cell limit.");
            // A width of 1000 with 64-pixel tiles leaves 1000 % 64 = 40 pixels over, so it needs
            // padding.
            if (!settings.padToTile &&
                (settings.uvttPixelWidth % settings.tileWidth != 0 || settings.uvttPixelHeight % settings.tileHeight != 0))
                return refuse(error,
                              "UVTT map pixels are not divisible by the override tile size. Enable padding or change "
                              "the tile size.");
        }
    }
    // A category counts only when it is both selected and present in the file; ticking lights for
    // a map without lights does not make the import worthwhile.
    const bool walls = settings.uvttImportWalls && settings.uvttWallCount > 0;
    const bool objectOccluders = settings.uvttImportObjectOccluders && settings.uvttObjectOccluderCount > 0;
    const bool portals = settings.uvttImportPortals && settings.uvttPortalSegmentCount > 0;
    const bool lights = settings.uvttImportLights && settings.uvttLightCount > 0;
    if (!map && !walls && !objectOccluders && !portals && !lights)
        return refuse(error, "Select at least one UVTT map, occluder, portal, or light category to import.");
    if (uvttLayerPrefix(settings, newScene).empty()) return refuse(error, "UVTT layer prefix cannot be empty.");
    const string base = uvttLayerNameBase(settings, newScene);
    // Only names of layers this import would make are tested, and walls, object occluders and
    // portals share one. The base "Cave " gives "Cave Map" and "Cave Occluders"; the empty base of
    // a new scene gives plain "Map".
    if (map && isLayerNameInUse(scene, base + "Map")) return refuse(error, "UVTT Map layer name is already in use.");
    if ((walls || objectOccluders || portals) && isLayerNameInUse(scene, base + "Occluders"))
        return refuse(error, "UVTT Occluders layer name is already in use.");
    if (lights && isLayerNameInUse(scene, base + "Lights")) return refuse(error, "UVTT Lights layer name is already in use.");
    return true;
}

// Parses the file afresh, lets buildUvttScene do the work and keeps `sceneId` in step with the
// result. `scene` is a reference because the builder may replace it or set it to null.
int CtrlScenes::importUvtt(Scene*& scene, const SceneImportSettings& settings, bool newScene, string& report,
                           string& error) {
    const int previousId = sceneId;
    int newId = 0;
    report.clear();
    error.clear();
    if (!scene) {
        error = "Scene is not available for UVTT import.";
        return -511;
    }
    UvttDocument doc;
    // A parse failure returns here, before the builder can touch the scene.
    if (const int parsed = parseUvttDocument(settings.sourcePath, doc, error); parsed != 0) return parsed;
    const int result = buildUvttScene(scene, settings, newScene, doc, globalStatus->filePath, newId, report, error);
    // A new id is taken over as soon as there is one. Otherwise the old id is dropped only in New
    // Scene mode and only when the manager no longer knows it, so a Scene that is still open keeps
    // its id.
    if (newId > 0) {
        sceneId = newId;
    } else if (newScene && !scene && previousId > 0 && !Main::instance().sceneMgr().get(previousId)) {
        // The empty Scene the command made is gone; the tab must not keep its id.
        sceneId = 0;
    }
    return result;
}
