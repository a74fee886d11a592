// A Tiled map from disk made a map of the archive: the kit reads it with its tile sets,
// templates and pictures, and the tab's scene save stores them all.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include <climits>
#include <cstdint>

#include "importers/read_whole_file.h"
#include "importers/tiled_file_names.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/tmx_image_layer_placement.h"
#include "scenes/tmx_left_out.h"
#include "scenes/tmx_missing_picture.h"
#include "tabs/xml_text_utf8.h"

using namespace Kestrova;

namespace {

constexpr const char* TITLE = "TileMap import";
constexpr int64_t LARGEST_MAP_FILE = INT_MAX;

// Whether the kit reads the map file at `path` in its encoding; else a box has said why, with
// the line and the byte, as every import of a document says it.
bool readInItsEncoding(const string& path) {
    uint8_t* data = nullptr;
    int size = 0;
    // A file that cannot be read is the kit's load to refuse, with its own words.
    if (readWholeFile(path, data, size, LARGEST_MAP_FILE) != 0) return true;
    const bool read = importedAsUTF8(data, size, TITLE, path);
    CMem::free(data);
    return read;
}

string decimal(int value) {
    string text;
    Main::instance().tool().intToStrDec(value, text);
    return text;
}

}  // namespace

int CtrlScenes::importTmxScene(const string& path, const string& name, string& report) {
    Main& kit = Main::instance();
    report.clear();
    if (!readInItsEncoding(path)) return -1;
    // The kit reads a map from disk without a tile set it cannot find, but a stored map
    // without it would not load again.
    const string missing = findMissingTileSetFile(path);
    if (!missing.empty()) {
        kit.tool().messageBox(TITLE, "Failed to load TileMap: its tile sets need \"" + missing + "\", which is missing.",
                              MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    const int id = kit.sceneMgr().loadFromFile(path, nullptr);
    // What the kit met while reading from disk: why it refused the map, or what it left out of
    // it, which is why a stored copy would not load again.
    const string problem = kit.sceneMgr().getLoadError();
    // The reader passes over what it cannot read without a word the user would see.
    Scene* scene = id > 0 ? kit.sceneMgr().get(id) : nullptr;
    const vector<int> heldOffsets = scene ? placeTmxImageLayers(path, *scene) : vector<int>();
    const string leftOut = describeLeftOutTmxContent(path, scene, heldOffsets);
    if (id <= 0) {
        string text = "Failed to load TileMap. File may be invalid or dependencies missing.";
        if (!problem.empty()) text += "\n\n" + problem;
        if (!leftOut.empty()) text += (problem.empty() ? "\n\n" : "\n") + leftOut;
        kit.tool().messageBox(TITLE, text, MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    if (!scene) {
        kit.sceneMgr().close(id);
        kit.tool().messageBox(TITLE, "Failed to save TileMap resources to KDC.", MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    if (saveSceneToArchive(scene, name, TITLE, problem) != 0) {
        kit.sceneMgr().close(id);
        return -1;
    }
    string source;
    makeImageResourceName(path, source);
    const int tiles = scene->getLayerCount(SLT_TILE);
    const int objects = scene->getLayerCount(SLT_OBJECT);
    const int images = scene->getLayerCount(SLT_IMAGE);
    report = "TMX Scene was imported.\n\nSource: " + source + "\nKDC resource: " + name +
             "\nScene size: " + decimal(scene->getWidth()) + "x" + decimal(scene->getHeight()) +
             "\nLayers: " + decimal(tiles + objects + images) + "\nTile layers: " + decimal(tiles) +
             "\nObject layers: " + decimal(objects) + "\nImage layers: " + decimal(images);
    if (!leftOut.empty()) report += "\n\n" + leftOut;
    // The tab loads the stored text, not this Scene.
    kit.sceneMgr().close(id);
    refreshList();
    return 0;
}
