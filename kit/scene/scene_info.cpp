// A scene's report: its settings, every layer with its camera, and every tile set.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"

#include <algorithm>

namespace Kestrova {

namespace {

const char* enabled(bool on) { return on ? "enabled" : "disabled"; }

// "none", "all", or the kinds set, joined by commas.
string formatObjectTypeMask(int mask) {
    // The whole mask is compared, so "all" needs exactly the five low bits. Other nonzero values
    // are spelled out bit by bit: 5 has bits 0 and 2 set and gives "standard,occluder".
    if (mask == 0) return "none";
    if (mask == 0x1F) return "all";
    // Bit i selects entry i, so the names must stay in bit order.
    static const char* const kNames[] = {"standard", "light", "occluder", "portal", "particle"};
    string out;
    for (int i = 0; i < 5; ++i)
        if (mask & (1 << i)) {
            if (!out.empty()) out += ',';
            out += kNames[i];
        }
    return out;
}

const char* cameraModeName(eSceneCameraMode mode) {
    static const char* const kNames[] = {"manual", "autoscroll", "snap", "smooth", "deadzone", "offset"};
    // The mode is used as an index, so the names must follow the enum's order. A value outside the
    // range never reaches the array and reads as "manual".
    return mode >= SCM_MANUAL && mode <= SCM_OFFSET ? kNames[mode] : "manual";
}

const char* drawOrderName(int order) {
    static const char* const kNames[] = {"index", "topdown", "feet", "z", "z_feet"};
    // An order outside 0 to 4 is reported as "topdown", which is entry 1 and not the first name.
    return order >= 0 && order <= 4 ? kNames[order] : "topdown";
}

// Each word brings its own trailing space, since the caller prints its next field straight after
// the result. Update and render together give "Flags: update render ", and a value with none of
// the listed flags gives "Flags: none ".
string featureWords(uint32_t features) {
    static const std::pair<uint32_t, const char*> kWords[] = {{SLF_UPDATE, "update "},     {SLF_RENDER, "render "},
                                                               {SLF_SMOOTH, "smooth "},     {SLF_REPEAT_X, "repeat-x "},
                                                               {SLF_REPEAT_Y, "repeat-y "}, {SLF_PAUSED, "paused "}};
    string out = "Flags: ";
    bool any = false;
    for (const auto& word : kWords)
        if (features & word.first) {
            out += word.second;
            any = true;
        }
    return any ? out : out + "none ";
}

void reportCamera(const SceneCamera& camera) {
    SceneLogIndent indent(2);
    const SceneCameraParams& p = camera.params;
    if (camera.mode == SCM_AUTOSCROLL)
        sceneLog(LL_INFO, "Autoscroll speed: (%.3f, %.3f) px/s - Damping: '%.3f'\n", double(p.autoscrollSpeedX),
                 double(p.autoscrollSpeedY), double(p.damping));
    else
        sceneLog(LL_INFO, "Target: layer '%d' objectID '%d' - Damping: '%.3f'\n", camera.targetLayerId,
                 camera.targetObjectId, double(p.damping));
    sceneLog(LL_INFO,
             "Deadzone: (%.1f, %.1f, %.1f, %.1f) - TargetAnchor: (%.2f, %.2f) - ScreenAnchor: (%.2f, %.2f)\n",
             double(p.deadzone.x), double(p.deadzone.y), double(p.deadzone.w), double(p.deadzone.h),
             double(p.targetAnchorX), double(p.targetAnchorY), double(p.screenAnchorX), double(p.screenAnchorY));
    // The automatic text stands unless bounds were set. snprintf never writes past the 128 bytes,
    // so very long values are cut short instead of overrunning.
    char bounds[128] = "automatic (layer/world)";
    if (camera.boundsSet)
        std::snprintf(bounds, sizeof bounds, "explicit (%.1f, %.1f, %.1f, %.1f)", double(camera.bounds.x),
                      double(camera.bounds.y), double(camera.bounds.w), double(camera.bounds.h));
    sceneLog(LL_INFO, "Clamp: '%s' - Bounds: %s - Offset callback: '%s'\n", p.clamp ? "yes" : "no", bounds,
             camera.offsetCallback ? "set" : "none");
}

void reportLayerKind(SceneLayer& layer) {
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    // The value from getType() picks the static_cast, which checks nothing at run time, so each
    // layer class must return the value of its own case.
    switch (layer.getType()) {
        case SLT_TILE: {
            const auto& tile = static_cast<SceneLayerTile&>(layer);
            sceneLog(LL_INFO, "Type: LayerTile - Map size %dx%d - Cell size %dx%d - TileSet ready: %s\n", tile.getWidth(),
                     tile.getHeight(), tile.getCellWidth(), tile.getCellHeight(), l.tileSetsReady ? "yes" : "no");
            break;
        }
        case SLT_IMAGE: {
            Image* image = Main::instance().imageMgr().get(static_cast<SceneLayerImage&>(layer).getImageID());
            sceneLog(LL_INFO, "Type: LayerImage - Resource Image: '%s'\n", image ? image->getName().c_str() : "Unknown");
            break;
        }
        case SLT_OBJECT: {
            auto& objects = static_cast<SceneLayerObject&>(layer);
            const SceneLayerObject::PIMPL& o = SceneAccess::objects(objects);
            // getObjectCount() takes the layer's lock and, when no update is running, commits
            // waiting additions and removals first. Reporting can therefore change the object
            // lists, and must not be done while holding that lock.
            sceneLog(LL_INFO, "Type: LayerObject - Draw order: %s - Spatial Grid cell size %d - Number of object: %d objects\n",
                     drawOrderName(o.renderOrderMode), o.grid.getCellSize(), objects.getObjectCount());
            break;
        }
        default:
            sceneLog(LL_INFO, "Type: Empty (No Tile/Image/Object)\n");
            break;
    }
}

void reportLayer(int id, SceneLayer& layer) {
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    // Only two zero factors count as independent: 0.5 and 0 still print as "(Parallax: 0.50,
    // 0.00)".
    char parallax[96] = "(Independent)";
    if (l.parallaxX != 0.0f || l.parallaxY != 0.0f)
        std::snprintf(parallax, sizeof parallax, "(Parallax: %.2f, %.2f)", double(l.parallaxX), double(l.parallaxY));
    sceneLog(LL_INFO, "\n");
    sceneLog(LL_INFO, "- Layer ID '%d' name '%s' %s\n", id, l.name.c_str(), parallax);
    SceneLogIndent indent(2);
    // The string from featureWords() is a temporary that lives until the end of this full
    // expression, so its c_str() pointer holds for the call.
    sceneLog(LL_INFO, "%s- Alpha: %d\n", featureWords(l.features).c_str(), l.alphaMod);
    sceneLog(LL_INFO, "Pos: (%.2f, %.2f) - MaxOffset: (%d, %d)\n", double(l.position.x), double(l.position.y),
             l.maxOffsetX, l.maxOffsetY);
    sceneLog(LL_INFO, "Camera mode: %s\n", cameraModeName(l.camera.mode));
    if (l.camera.mode != SCM_MANUAL) reportCamera(l.camera);
    reportLayerKind(layer);
    sceneLog(LL_INFO, "Callbacks: Update(%s) Render(%s)\n", l.onUpdateEnd ? "YES" : "no", l.onRenderEnd ? "YES" : "no");
}

void reportTileSet(const SceneTileSet& set) {
    TileMgr& tiles = Main::instance().tileMgr();
    const bool collection = set.type == STST_COLLECTION;
    sceneLog(LL_INFO, "\n");
    sceneLog(LL_INFO, "- TileSet Global ID '%d' - Type: %s - Tiles: %d\n", int(set.firstGid),
             collection ? "COLLECTION" : "TILESET", int(set.tileCount));
    SceneLogIndent indent(2);
    // Any mode other than file or archive is shown as INTERNAL.
    const char* storage = set.storageMode == SSM_FILE ? "DISK" : set.storageMode == SSM_ARCHIVE ? "KDC" : "INTERNAL";
    string archive;
    if (!set.sourceArchive.empty()) archive.append(" - Archive: ").append(set.sourceArchive);
    sceneLog(LL_INFO, "Storage: %s - Path: '%s' - File: '%s'%s\n", storage, set.sourceDirectory.c_str(),
             set.sourceName.c_str(), archive.c_str());
    if (collection) {
        sceneLog(LL_INFO, "Animations: %d entries\n", int(set.animations.size()));
        // Copied out and sorted by key so the list comes in order of local id, whatever order the
        // container keeps. Keys here are global ids: with a first id of 100, key 103 prints as
        // LocalID 3.
        vector<std::pair<uint32_t, int>> entries(set.tileResources.begin(), set.tileResources.end());
        std::sort(entries.begin(), entries.end());
        // Entries whose tile the manager does not return are left out without a message.
        for (const auto& entry : entries)
            if (Tile* tile = tiles.get(entry.second))
                sceneLog(LL_INFO, "LocalID %d -> Resource %#6x '%s'\n", int(entry.first - set.firstGid),
                         unsigned(entry.second), tile->getName().c_str());
        return;
    }
    // For a set that is not a collection, the tile resource is looked up under key 0, not under a
    // global id.
    auto sheet = set.tileResources.find(0);
    if (sheet == set.tileResources.end()) {
        sceneLog(LL_WARNING, "Warning: TileSet Global ID '%d' has no local tile resource.\n", int(set.firstGid));
        return;
    }
    if (Tile* tile = tiles.get(sheet->second)) {
        int w = 0, h = 0;
        tile->getOffset(&w, &h);
        sceneLog(LL_INFO, "Resource: Tile id %#6x '%s' (%dx%d) - Animations: %d\n", unsigned(sheet->second),
                 tile->getName().c_str(), w, h, int(set.animations.size()));
    }
}

}  // namespace

// Id 0 reports every layer, 1 to the layer count picks that one, and a larger id falls back to all
// of them: with three layers, 2 reports index 1 and 5 reports all. Scene settings and tile sets
// are printed in each of these cases. Only a negative id returns false, before anything is logged.
bool Scene::info(int id) {
    if (id < 0) return false;
    PIMPL& s = scenePart(*this);
    sceneLog(LL_INFO, "\n");
    sceneLog(LL_INFO, "- Scene id %#6x - Level name '%s':\n", unsigned(s.id), s.name.c_str());
    SceneLogIndent indent(2);
    // The version is stored in tenths, so 15 prints as 1.5. The layer count is the number of
    // slots, empty ones included.
    sceneLog(LL_INFO, "Version '%.1f' - Allocated layers %d - Number of TileSets %d\n", double(s.version) / 10.0,
             int(s.layers.size()), int(s.tileSets.size()));
    const SDL_Rect area = s.visibleArea();
    sceneLog(LL_INFO, "Viewport: (%d, %d) %dx%d (Effective: %dx%d)\n", s.viewport.x, s.viewport.y, s.viewport.w,
             s.viewport.h, area.w, area.h);
    if (s.backgroundColor != 0)
        sceneLog(LL_INFO, "Background color: '%#8x' (RGBA)\n", unsigned(s.backgroundColor));
    else
        sceneLog(LL_INFO, "Background color: 'disabled'\n");
    sceneLog(LL_INFO, "Scene lighting: ambient '#%08X', intensity %.3f.\n", unsigned(s.ambientColor),
             double(s.ambientIntensity));
    sceneLog(LL_INFO, "Scene rendering: lighting %s, effects %s.\n", enabled(s.lightingEnabled), enabled(s.effectsEnabled));
    sceneLog(LL_INFO, "Debug overlays: tile-grid %s, camera-deadzone %s.\n", enabled(s.debugOverlays & SDO_GRID),
             enabled(s.debugOverlays & SDO_CAMERA));
    sceneLog(LL_INFO, "Object debug: AABB '%s' - Shape '%s' - Name '%s' - Triggers '%s'.\n",
             formatObjectTypeMask(s.objectOverlayKinds[0]).c_str(), formatObjectTypeMask(s.objectOverlayKinds[1]).c_str(),
             formatObjectTypeMask(s.objectOverlayKinds[2]).c_str(), formatObjectTypeMask(s.objectOverlayKinds[3]).c_str());
    sceneLog(LL_INFO, "Created: '%s' - Last modified: '%s'\n", s.creationDate.c_str(), s.modificationDate.c_str());
    const int count = int(s.layers.size());
    const bool all = id == 0 || id > count;
    // A slot may hold no layer and is then passed over, so asking for an empty slot prints no
    // layer and still returns true.
    for (int i = 0; i < count; ++i)
        if (s.layers[size_t(i)] && (all || i == id - 1)) reportLayer(i + 1, *s.layers[size_t(i)]);
    for (const SceneTileSet* set : s.tileSets) reportTileSet(*set);
    return true;
}

}  // namespace Kestrova
