// Image layers made as large as the map, their pictures at the offsets the map gives them.
#include "scenes/tmx_image_layer_placement.h"

#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/XML.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "scenes/tmx_left_out_reading.h"

using namespace Kestrova;

namespace {

// Tiled's offsets may have fractions; a picture is placed on whole pixels.
int64_t offsetOf(XML& layer, const char* name) {
    return std::llround(std::clamp(double(layer.getAttributeFloat(name, 0.0f)), -1e12, 1e12));
}

// One axis of a layer's place: the layer as large as the map, the picture at the offset, past
// the map's edges too (what lies beyond them is not drawn, as Tiled shows the map in a game).
// Along an axis the layer repeats on, Tiled lays the picture end to end through the offset, so
// the offset is where the pattern starts: one a whole number of pictures away is the same
// pattern, and keeps the place within reach. Whether the picture stands at the offset.
bool placeAlong(bool repeats, int64_t mapSide, int64_t offset, int64_t picture, int& place, int& side) {
    if (mapSide > 0) side = int(std::min<int64_t>(mapSide, INT_MAX));
    const auto reachable = [](int64_t value) { return value >= -INT_MAX / 2 && value <= INT_MAX / 2; };
    if (repeats && picture > 0 && !reachable(offset)) offset %= picture;
    place = reachable(offset) ? int(offset) : 0;
    return reachable(offset);
}

int64_t mapSide(XML& map, const char* cells, const char* cell) {
    return std::clamp<int64_t>(int64_t(map.getAttributeInt(cells, 0)) * map.getAttributeInt(cell, 0), 0, INT_MAX);
}

vector<int> placeAll(XML& map, Scene& scene) {
    vector<int> held;
    const int64_t mapWidth = mapSide(map, "width", "tilewidth");
    const int64_t mapHeight = mapSide(map, "height", "tileheight");
    if (!map.nodeChild()) return held;
    do {
        if (TmxLeftOut::elementName(map) != "imagelayer") continue;
        const int id = map.getAttributeInt("id", 0);
        if (id > 0 && placeImageLayerPicture(scene, id, mapWidth, mapHeight, offsetOf(map, "offsetx"),
                                             offsetOf(map, "offsety")))
            held.push_back(id);
    } while (map.nodeNext());
    map.nodeParent();
    return held;
}

}  // namespace

bool placeImageLayerPicture(Scene& scene, int id, int64_t mapWidth, int64_t mapHeight, int64_t offsetX,
                            int64_t offsetY) {
    SceneLayerImage* layer = id > 0 ? scene.accessLayerImage(id) : nullptr;
    if (!layer || !layer->getImageID()) return false;
    const Image* picture = Main::instance().imageMgr().get(layer->getImageID());
    if (!picture) return false;
    const eSceneLayerFeature features = scene.getLayerFeatures(id);
    int x = 0, y = 0, width = 0, height = 0;
    layer->getPlace(x, y, width, height);
    const bool heldX = placeAlong((features & SLF_REPEAT_X) != 0, mapWidth, offsetX, picture->getWidth(), x, width);
    const bool heldY = placeAlong((features & SLF_REPEAT_Y) != 0, mapHeight, offsetY, picture->getHeight(), y, height);
    return layer->setPlace(x, y, width, height) && heldX && heldY;
}

vector<int> placeTmxImageLayers(const string& mapPath, Scene& scene) {
    TmxLeftOut::OpenDocument document(mapPath, "__placed_image_layers_map");
    XML* map = document.rootNamed("map");
    return map ? placeAll(*map, scene) : vector<int>();
}
