// Image layers' pictures set on canvases of the map's size, at the offsets the map gives them.
#include "scenes/tmx_image_layer_placement.h"

#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>
#include <SDL3/SDL_surface.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "scenes/tmx_left_out_reading.h"

using namespace Kestrova;

namespace {

// A canvas larger than this (64 MB of pixels) is not made: the picture stays as it is.
constexpr int64_t MOST_CANVAS_PIXELS = int64_t(1) << 24;

struct Placement {
    int64_t width = 0, height = 0;  // the canvas
    int64_t x = 0, y = 0;           // where the picture goes on it
    bool offsetHeld = false;
};

// Along an axis the layer repeats on, the picture keeps its own size: a larger canvas would
// change what repeats.
Placement placementOf(const SDL_Surface& picture, int64_t mapWidth, int64_t mapHeight, int64_t offsetX,
                      int64_t offsetY, bool repeatX, bool repeatY) {
    Placement p;
    p.offsetHeld = (offsetX == 0 || (offsetX > 0 && !repeatX)) && (offsetY == 0 || (offsetY > 0 && !repeatY));
    if (p.offsetHeld) {
        p.x = offsetX;
        p.y = offsetY;
    }
    p.width = repeatX ? picture.w : std::max(mapWidth, p.x + picture.w);
    p.height = repeatY ? picture.h : std::max(mapHeight, p.y + picture.h);
    return p;
}

// The picture copied onto a transparent canvas as it is: its alpha unblended, its keyed colour
// left out.
SDL_Surface* canvasWith(SDL_Surface& picture, const Placement& p) {
    SDL_Surface* canvas = SDL_CreateSurface(int(p.width), int(p.height), SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    bool ok = SDL_FillSurfaceRect(canvas, nullptr, 0) && SDL_GetSurfaceBlendMode(&picture, &mode) &&
              SDL_SetSurfaceBlendMode(&picture, SDL_BLENDMODE_NONE);
    SDL_Rect at{int(p.x), int(p.y), picture.w, picture.h};
    ok = ok && SDL_BlitSurface(&picture, nullptr, canvas, &at);
    SDL_SetSurfaceBlendMode(&picture, mode);
    if (ok) return canvas;
    SDL_DestroySurface(canvas);
    return nullptr;
}

// Tiled's offsets may have fractions; a picture is placed on whole pixels.
int64_t offsetOf(XML& layer, const char* name) {
    return std::llround(std::clamp(double(layer.getAttributeFloat(name, 0.0f)), -1e9, 1e9));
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
    Main& kit = Main::instance();
    SceneLayerImage* layer = id > 0 ? scene.accessLayerImage(id) : nullptr;
    Image* image = layer ? kit.imageMgr().get(layer->getImageID()) : nullptr;
    SDL_Surface* picture = image ? image->getSurface() : nullptr;
    if (!picture) return false;
    const eSceneLayerFeature features = scene.getLayerFeatures(id);
    const Placement p = placementOf(*picture, mapWidth, mapHeight, offsetX, offsetY, (features & SLF_REPEAT_X) != 0,
                                    (features & SLF_REPEAT_Y) != 0);
    if (p.width == picture->w && p.height == picture->h && p.x == 0 && p.y == 0) return p.offsetHeld;
    if (p.width > INT_MAX || p.height > INT_MAX || p.width * p.height > MOST_CANVAS_PIXELS) return false;

    // The stored picture goes by the name of the one it came from: its file's, or its own.
    string source, archive, directory, stored;
    eSceneStorageMode mode = SSM_FILE;
    layer->getSource(source, archive, directory, mode);
    kit.tool().fileGetName(source, stored);
    if (stored.empty()) stored = image->getName();
    SDL_Surface* canvas = canvasWith(*picture, p);
    if (!canvas) return false;
    const int placed = kit.imageMgr().create("__placed_image_layer_" + TmxLeftOut::decimal(id), 10);
    Image* placedImage = placed > 0 ? kit.imageMgr().get(placed) : nullptr;
    if (!placedImage || placedImage->assignSurface(canvas, 1) != 0) {
        SDL_DestroySurface(canvas);
        if (placed > 0) kit.imageMgr().close(placed);
        return false;
    }
    if (!layer->setImage(placed)) {
        kit.imageMgr().close(placed);
        return false;
    }
    // The picture it replaces is closed by now, and with it the name.
    if (!stored.empty()) kit.imageMgr().setName(placed, stored);
    return p.offsetHeld;
}

vector<int> placeTmxImageLayers(const string& mapPath, Scene& scene) {
    TmxLeftOut::OpenDocument document(mapPath, "__placed_image_layers_map");
    XML* map = document.rootNamed("map");
    return map ? placeAll(*map, scene) : vector<int>();
}
