/*
 * Keeps a scene's tile sets and turns the global tile ids (gids) stored in map cells into tile
 * resources. A set made from a resource, an archive entry or a file gets a checked gid range, then
 * joins tileSets and is indexed in gidRuns, an ordered map from the first gid of a run to its
 * exclusive end and the position of its set. Lookups rest on that map, so it must be rebuilt
 * whenever positions in tileSets shift. Tile layers are revalidated when a set arrives or leaves,
 * since their readiness depends on their gids being found. Animations belong to a set, advance
 * with the timer and change which tile a cell resolves to.
 */
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"
#include "scene/scene_shared_image.h"
#include "scene/tmx_reader.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <unordered_map>

namespace Kestrova {

namespace {

// The top byte of a resource id tells its kind: 0x10000005 >> 24 is 0x10, an image, and 0x13000005
// gives 0x13, a tile.
constexpr uint32_t kImageTag = 0x10;
constexpr uint32_t kTileTag = 0x13;
// Bounds the catching up of one advance call. An animation of 10-tick frames that is 1000 ticks
// behind consumes 640 of them, and the other 360 wait for the next call.
constexpr int kMaxAnimationSteps = 64;

// Gives an empty string when the manager has no such tile, so it can be used for log text without
// a check.
string tileNameOf(int tileId) {
    Tile* tile = Main::instance().tileMgr().get(tileId);
    return tile ? tile->getName() : string();
}

}  // namespace

// The set holds an open tile for each entry of tileResources and closes them here, so code that
// hands a tile to a set must not close it afterwards. The tile manager is reached through Main,
// hence nothing is closed once Main is down.
SceneTileSet::~SceneTileSet() {
    if (!Main::isInit()) return;
    for (const auto& entry : tileResources) Main::instance().tileMgr().close(entry.second);
}

// A collection may have gaps between its gids, so its map is asked; another set covers one
// unbroken range. The sum is taken in 64 bits so that a range ending near the top of uint32_t does
// not wrap.
bool SceneTileSet::holds(uint32_t gid) const {
    gid &= kGidMask;
    if (type == STST_COLLECTION) return tileResources.count(gid) != 0;
    return gid >= firstGid && uint64_t(gid) < uint64_t(firstGid) + tileCount;
}

// Steps through as many frames as the elapsed time covers. With durations 100 and 50, frame 0,
// lastTicks 1000 and now 1160, it moves to frame 1 at 1100 and back to frame 0 at 1150, then
// stops, as the 10 ticks left are under 100.
void SceneTileAnimation::advance(uint64_t now) {
    if (frames.empty() || frames.size() != durations.size()) return;
    if (currentFrame < 0 || currentFrame >= static_cast<int>(frames.size())) return;
    // Zero means the clock has not started. A lastTicks ahead of now would make the unsigned
    // difference below wrap to a huge value, so timing restarts from now on the same frame.
    if (lastTicks == 0 || lastTicks > now) {
        lastTicks = now;
        return;
    }
    for (int step = 0; step < kMaxAnimationSteps; ++step) {
        const int duration = durations[size_t(currentFrame)];
        // A duration under 1 holds the animation on that frame, since stepping over it would
        // consume no time.
        if (duration < 1 || now - lastTicks < uint64_t(duration)) break;
        // Adding the duration instead of storing now keeps the unused remainder, so frames do not
        // drift when calls come at uneven times.
        lastTicks += uint64_t(duration);
        currentFrame = (currentFrame + 1) % static_cast<int>(frames.size());
    }
}

// Returns the position in tileSets, or -1. As runs do not overlap, only the last run starting at
// or before the gid can hold it. With runs [1,101) and [201,211), gid 150 steps back to the first,
// and 150 >= 101 gives -1.
int Scene::PIMPL::findTileSetIndex(uint32_t gid) const {
    gid &= kGidMask;
    auto run = gidRuns.upper_bound(gid);
    if (run == gidRuns.begin()) return -1;
    --run;
    return gid < run->second.end ? run->second.index : -1;
}

// Each gid of a collection is a run of its own, one long, so gaps between them stay unassigned and
// can be taken by other sets.
void Scene::PIMPL::indexCollectionGid(uint32_t gid, int index) { gidRuns[gid] = GidRun{uint64_t(gid) + 1, index}; }

// A set without tiles gets no run, so no gid leads to it.
void Scene::PIMPL::indexTileSet(int index) {
    const SceneTileSet& set = *tileSets[size_t(index)];
    if (set.type == STST_COLLECTION) {
        for (const auto& entry : set.tileResources) indexCollectionGid(entry.first, index);
    } else if (set.tileCount > 0) {
        gidRuns[set.firstGid] = GidRun{uint64_t(set.firstGid) + set.tileCount, index};
    }
}

// Runs store positions in tileSets, and erasing a set moves the later ones down by one, which
// leaves every stored position after it stale.
void Scene::PIMPL::reindexTileSets() {
    gidRuns.clear();
    for (size_t i = 0; i < tileSets.size(); ++i) indexTileSet(static_cast<int>(i));
}

// Returns the first gid of a free range, or -1. It only checks: the range is taken once the set is
// indexed. A first of -1 asks for the range after the highest run, so with the last run ending at
// 101 a count of 50 gives 101 to 150; gaps lower down are not filled.
int Scene::PIMPL::reserveGidRange(int first, int count) {
    if (count <= 0) return -1;
    if (first == -1) {
        // Runs never overlap, so the last one ends highest.
        const int64_t chosen = gidRuns.empty() ? 1 : int64_t(gidRuns.rbegin()->second.end);
        if (chosen > 0x7FFFFFFF) {
            sceneLog(LL_ERROR, "[Scene] Error: TileSet Global ID range is out of bounds.\n");
            return -1;
        }
        first = static_cast<int>(chosen);
    } else if (first <= 0) {
        return -1;
    }
    // Worked out in 64 bits, because first 0x7FFFFFFF with count 2 must give 0x80000000 and be
    // refused, where int would overflow.
    const int64_t last = int64_t(first) + count - 1;
    if (last > 0x7FFFFFFF) {
        sceneLog(LL_ERROR, "[Scene] Error: TileSet Global ID range is out of bounds.\n");
        return -1;
    }
    // Of the sets the range meets, the earliest added is named, as a scan in order would.
    int colliding = -1;
    // The run before first may reach into the range, so the scan starts one back: for first 50,
    // the run [1,101) starts lower but its end of 101 lies past 50.
    auto run = gidRuns.upper_bound(uint32_t(first));
    if (run != gidRuns.begin()) --run;
    for (; run != gidRuns.end() && int64_t(run->first) <= last; ++run)
        if (int64_t(run->second.end) > first && (colliding < 0 || run->second.index < colliding))
            colliding = run->second.index;
    if (colliding >= 0) {
        sceneLog(LL_ERROR, "[Scene] Error: TileSet Global ID range [%d, %d] collides with existing TileSet (ID %d).\n",
                 first, static_cast<int>(last), static_cast<int>(tileSets[size_t(colliding)]->firstGid));
        return -1;
    }
    return first;
}

// Turns a cell's value into a tile id and an index within that tile, with the flip bits kept in
// the index. Both outputs are written only on success. The codes tell a gid in no set (-1) from a
// set without the needed resource (-1790 for a collection, -1791 otherwise).
int Scene::PIMPL::resolveCellTile(uint32_t value, int& tileId, uint32_t& tileIndex) const {
    uint32_t gid = value & kGidMask;
    const int index = findTileSetIndex(gid);
    if (index < 0) return -1;
    const SceneTileSet& set = *tileSets[size_t(index)];
    uint32_t local = gid - set.firstGid;
    if (!set.animations.empty()) {
        // Animations are keyed and stored by local id, so the result must be turned back into a
        // gid for the collection lookup. With firstGid 101, gid 103 is local 2; if its current
        // frame is 7, the cell resolves as gid 108.
        auto animated = set.animations.find(local);
        if (animated != set.animations.end() && !animated->second.frames.empty()) {
            const SceneTileAnimation& a = animated->second;
            // The clamp keeps the subscript inside frames even when currentFrame is out of range.
            local = static_cast<uint32_t>(a.frames[size_t(std::clamp(a.currentFrame, 0, int(a.frames.size()) - 1))]);
            gid = set.firstGid + local;
        }
    }
    // Stays 0 for a collection, where each gid has its own tile resource.
    uint32_t index0 = 0;
    if (set.type == STST_COLLECTION) {
        auto found = set.tileResources.find(gid);
        if (found == set.tileResources.end()) return -1790;
        tileId = found->second;
    } else {
        // A set that is not a collection keeps its single tile under key 0, and the local id picks
        // the picture within it.
        auto found = set.tileResources.find(0);
        if (found == set.tileResources.end()) return -1791;
        tileId = found->second;
        index0 = local;
    }
    tileIndex = index0 | (value & kFlipMask);
    return 0;
}

// Checks that each used gid of a tile layer has a set and a tile resource, and records the outcome
// in tileSetsReady. It also works out anew how far tiles overhang the cells. Returns 0, -2047 when
// the id is no tile layer, or -3 on a missing gid or resource.
int Scene::PIMPL::validateTileLayer(int id) {
    SceneLayer* layer = layerAt(id);
    if (!layer || layer->getType() != SLT_TILE) return -2047;
    auto* tile = static_cast<SceneLayerTile*>(layer);
    SceneLayer::PIMPL& base = SceneAccess::layer(*layer);
    const SceneLayerTile::PIMPL& cells = SceneAccess::tile(*tile);
    base.maxOffsetX = base.maxOffsetY = 0;
    TileMgr& tiles = Main::instance().tileMgr();
    // Runs of gids are few next to the cells: each cell is checked against them, and each
    // run's tile is looked at once. The lowest gid at fault is the one named.
    std::unordered_map<uint32_t, bool> runHasTile;
    uint32_t fault = 0;
    // The run of the last cell is remembered, so a stretch of cells from one run needs no map
    // search. The end iterator means that none is remembered.
    auto run = gidRuns.end();
    bool runOk = false;
    for (int r = 0; cells.rows && r < cells.height; ++r) {
        for (int c = 0; c < cells.width; ++c) {
            const uint32_t gid = cells.rows[r][c] & kGidMask;
            // Gid 0 is an empty cell and needs no set.
            if (!gid) continue;
            if (run == gidRuns.end() || gid < run->first || gid >= run->second.end) {
                run = gidRuns.upper_bound(gid);
                if (run != gidRuns.begin() && gid < std::prev(run)->second.end) {
                    --run;
                } else {
                    // Forgetting the run makes the next cell search again and keeps its runOk from
                    // being applied to this gid.
                    run = gidRuns.end();
                    if (!fault || gid < fault) fault = gid;
                    continue;
                }
                auto known = runHasTile.find(run->first);
                if (known == runHasTile.end()) {
                    const SceneTileSet& set = *tileSets[size_t(run->second.index)];
                    auto resource = set.tileResources.find(set.resourceKey(gid));
                    runOk = resource != set.tileResources.end();
                    runHasTile.emplace(run->first, runOk);
                    if (Tile* t = runOk ? tiles.get(resource->second) : nullptr) {
                        int w = 0, h = 0;
                        t->getOffset(&w, &h);
                        // Only the part beyond the cell counts: a width of 48 over cells of 32
                        // raises maxOffsetX to 16, and a tile that fits changes nothing.
                        if (w > cells.cellWidth) base.maxOffsetX = std::max(base.maxOffsetX, w - cells.cellWidth);
                        if (h > cells.cellHeight) base.maxOffsetY = std::max(base.maxOffsetY, h - cells.cellHeight);
                    }
                } else {
                    runOk = known->second;
                }
            }
            if (!runOk && (!fault || gid < fault)) fault = gid;
        }
    }
    if (fault) {
        // Looked up again to tell the two faults apart: a gid that no set covers, or a set that
        // lacks the resource for it.
        const int index = findTileSetIndex(fault);
        if (index < 0) {
            sceneLog(LL_ERROR, "Error: tile '%u' in layer '%s' not found in loaded TileSets.\n", fault, base.name.c_str());
        } else {
            sceneLog(LL_ERROR, "Error: tile resource '%u' in layer '%s' is missing from its TileSet.\n",
                     tileSets[size_t(index)]->resourceKey(fault), base.name.c_str());
        }
        // Leaves the layer to be tried again by addTileSetRecord, which validates the layers not
        // ready each time a set is added.
        base.tileSetsReady = false;
        base.features = 0;
        return -3;
    }
    base.tileSetsReady = true;
    return 0;
}

// The record must be complete on entry, since its gids are indexed from its type, range and
// resources. Indexing comes before the layers are validated, because validation searches gidRuns.
// The scene keeps the pointer until closeTileSet deletes it. Returns the set's first gid.
int Scene::PIMPL::addTileSetRecord(SceneTileSet* record, const string& name) {
    tileSets.push_back(record);
    indexTileSet(static_cast<int>(tileSets.size()) - 1);
    int nowReady = 0;
    // Layer ids start at 1 and a slot may be null. Layers already ready are skipped, as a new set
    // cannot take gids away from them.
    for (int id = 1; id <= static_cast<int>(layers.size()); ++id) {
        SceneLayer* layer = layers[size_t(id - 1)];
        if (layer && layer->getType() == SLT_TILE && !SceneAccess::layer(*layer).tileSetsReady &&
            validateTileLayer(id) == 0)
            ++nowReady;
    }
    sceneLog(LL_INFO, "TileSet '%s' with Global ID '%d' loaded: %d tiles.\n", name.c_str(), int(record->firstGid),
             int(record->tileCount));
    if (nowReady > 0) {
        SceneLogIndent indent(2);
        sceneLog(LL_INFO, "%d %s now ready\n", nowReady, nowReady > 1 ? "layers are" : "layer is");
    }
    return static_cast<int>(record->firstGid);
}

// An image is wrapped in a new Tile and becomes a collection of one; a tile resource is used
// directly and gives a range as long as its tile count. Returns the first gid, or a value of 0 or
// less on failure. In that case a tile passed in stays the caller's to close.
int Scene::createTileSet(int resourceId, int firstGid) {
    PIMPL& s = scenePart(*this);
    sceneLog(LL_INFO, "[Scene] Info: creating TileSet from Resource ID '%#6x'...\n", unsigned(resourceId));
    SceneLogIndent indent(2);
    TileMgr& tiles = Main::instance().tileMgr();
    const uint32_t kind = uint32_t(resourceId) >> 24;
    int tileId = 0;
    bool madeTile = false;
    string name;
    if (kind == kImageTag) {
        Image* image = Main::instance().imageMgr().get(resourceId);
        if (!image) return -1791;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", unsigned(resourceId));
        // The id in hex keeps the names of tiles made from equally named images apart: image
        // "grass" with id 0x10000005 gives "grassZOVTETS10000005".
        tileId = tiles.create(image->getName() + "ZOVTETS" + hex);
        if (tileId <= 0) return tileId;
        Tile* tile = tiles.get(tileId);
        if (!tile) {
            tiles.close(tileId);
            return -1789;
        }
        if (tile->assignImage(resourceId, 1) < 0 || !tile->setOffset(0, 0, 0)) {
            tiles.close(tileId);
            return -255;
        }
        madeTile = true;
        name = image->getName();
        sceneLog(LL_INFO, "Resource type: %s\n", "Image");
    } else if (kind == kTileTag) {
        Tile* tile = tiles.get(resourceId);
        if (!tile) return -1790;
        tileId = resourceId;
        name = tile->getName();
        sceneLog(LL_INFO, "Resource type: %s\n", "Tile");
    } else {
        sceneLog(LL_ERROR, "Error: unknown resource signature (%#x).\n", kind);
        return -511;
    }
    // A tile with no pictures counts 0, which reserveGidRange refuses with -1.
    const int count = madeTile ? 1 : tiles.get(tileId)->getTileCount(nullptr, nullptr);
    const int first = s.reserveGidRange(firstGid, count);
    if (first <= 0) {
        if (madeTile) tiles.close(tileId);
        return first;
    }
    auto* record = new (std::nothrow) SceneTileSet();
    if (!record) {
        if (madeTile) tiles.close(tileId);
        return -1535;
    }
    record->firstGid = uint32_t(first);
    record->type = madeTile ? STST_COLLECTION : STST_TILESET;
    record->storageMode = SSM_MEMORY;
    // The key must match what resolveCellTile searches for: the gid itself in a collection, 0 in a
    // range. From here on the record's destructor closes the tile.
    record->tileResources[madeTile ? uint32_t(first) : 0u] = tileId;
    record->tileCount = uint32_t(count);
    return s.addTileSetRecord(record, name);
}

// A name ending in tsx is handed on as a document. Otherwise the entry is tried as a tile first
// and as an image second, so a tile wins when both bear the name. A result of 0 is turned into -1,
// so callers get either a first gid or a negative code.
int Scene::createTileSet(const string& archivePath, const string& resourceName, int firstGid) {
    PIMPL& s = scenePart(*this);
    sceneLog(LL_INFO, "[Scene] Info: creating TileSet from KDC '%s' (Resource: '%s')...\n", archivePath.c_str(),
             resourceName.c_str());
    SceneLogIndent indent(2);
    if (fileExtension(resourceName) == "tsx") {
        sceneLog(LL_INFO, "Resource type: TSX\n");
        return loadTileSetDocument(*this, resourceName, archivePath, true, archivePath, firstGid);
    }
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int archive = archives.load(archivePath, AOM_READONLY);
    if (archive < 0) return archive;
    int result = -1;
    TileMgr& tiles = Main::instance().tileMgr();
    ImageMgr& images = Main::instance().imageMgr();
    if (tiles.exists(archive, resourceName)) {
        sceneLog(LL_INFO, "Resource type: Tile\n");
        const int tileId = tiles.load(archive, resourceName);
        if (tileId > 0) {
            result = createTileSet(tileId, firstGid);
            // No set took the tile, so the one loaded here has to be closed.
            if (result <= 0) tiles.close(tileId);
        }
    } else if (images.exists(archive, resourceName)) {
        sceneLog(LL_INFO, "Resource type: Image (Collection)\n");
        int imageId = images.load(archive, resourceName);
        // The set's Tile owns the picture: one open elsewhere (a map's, an editor tab's) is copied.
        if (imageId > 0)
            imageId = ownSharedImage(imageId, sharedImageCopyName(resourceName, tileSetImageMark(firstGid), *this));
        if (imageId > 0) {
            result = createTileSet(imageId, firstGid);
            if (result <= 0) images.close(imageId);
        }
    }
    archives.close(archive);
    if (result <= 0) {
        sceneLog(LL_ERROR, "[Scene] Error: resource '%s' not found or unsupported in KDC '%s'.\n", resourceName.c_str(),
                 archivePath.c_str());
        return result < 0 ? result : -1;
    }
    // The set just added; a lookup by id would miss ids beyond the 28 bits cells carry.
    SceneTileSet& set = *s.tileSets.back();
    // The inner createTileSet marked the set as made in memory; its real origin replaces that. The
    // archive path goes into sourceArchive, so the directory is left empty.
    set.storageMode = SSM_ARCHIVE;
    set.sourceArchive = archivePath;
    set.sourceDirectory.clear();
    set.sourceName = resourceName;
    return result;
}

// Without a tile size the whole picture becomes a collection of one; with both sizes it is cut
// into a grid that takes a range of gids. Tsx files go to the document loader, and other names
// must be those of pictures.
int Scene::createTileSetFromFile(const string& path, int firstGid, int tileWidth, int tileHeight) {
    PIMPL& s = scenePart(*this);
    sceneLog(LL_INFO, "[Scene] Info: creating TileSet from file '%s'...\n", path.c_str());
    SceneLogIndent indent(2);
    Tool& tool = Main::instance().tool();
    const string extension = fileExtension(path);
    if (extension == "tsx") {
        sceneLog(LL_INFO, "Resource type: TSX\n");
        string directory;
        tool.fileGetDir(path, directory);
        const size_t slash = path.find_last_of("/\\");
        return loadTileSetDocument(*this, slash == string::npos ? path : path.substr(slash + 1), directory, false, "",
                                   firstGid);
    }
    if (!isPictureFileName(path)) {
        sceneLog(LL_ERROR, "[Scene] Error: file type not supported '%s'.\n", path.c_str());
        return -1;
    }
    sceneLog(LL_INFO, "Resource type: Image\n");
    ImageMgr& images = Main::instance().imageMgr();
    // The new set's Tile owns the picture: one another open map shows already is copied.
    const int imageId = loadSharedImageFile(path, tileSetImageMark(firstGid), *this);
    if (imageId < 0) {
        sceneLog(LL_ERROR, "[Scene] Error: could not load image file '%s'%s.\n", path.c_str(),
                 pictureRefusal(imageId, path).c_str());
        return imageId;
    }
    string directory, baseName;
    tool.fileGetDir(path, directory);
    tool.fileGetName(path, baseName);
    const size_t slash = path.find_last_of("/\\");
    const string fileName = slash == string::npos ? path : path.substr(slash + 1);
    int result;
    if (tileWidth == -1 || tileHeight == -1) {
        result = createTileSet(imageId, firstGid);
        if (result <= 0) images.close(imageId);
    } else {
        // The count is not known until the picture is cut, so a range of one is checked just to
        // settle the first gid for the tile's name. The createTileSet call below checks the full
        // range: first 101 may pass here and still fail there if 40 tiles would run into a set at
        // 120.
        const int first = s.reserveGidRange(firstGid, 1);
        if (first <= 0) {
            images.close(imageId);
            return -1;
        }
        TileMgr& tiles = Main::instance().tileMgr();
        // The gid and the scene's id in the name keep apart tiles cut from the same picture for
        // other sets or scenes.
        const int tileId = tiles.create(baseName + "ZOVTEGID" + std::to_string(first).c_str() + "S" +
                                        std::to_string(static_cast<int>(s.id)).c_str());
        Tile* tile = tileId > 0 ? tiles.get(tileId) : nullptr;
        if (!tile) {
            if (tileId > 0) tiles.close(tileId);
            images.close(imageId);
            return -1;
        }
        if (tile->assignImage(imageId, 1) < 0) {
            tiles.close(tileId);
            images.close(imageId);
            return -1;
        }
        tile->setOffset(1, tileWidth, tileHeight);
        result = createTileSet(tileId, first);
        if (result <= 0) tiles.close(tileId);
    }
    if (result > 0) {
        SceneTileSet& set = *s.tileSets.back();
        // Replaces the in-memory origin set by createTileSet, so that getTileSetSource reports the
        // file.
        set.storageMode = SSM_FILE;
        set.sourceDirectory = directory;
        set.sourceName = fileName;
    }
    return result;
}

// Any gid of the set selects it, not just the first. The result is true even when nothing was
// found, so closing twice does no harm. Tile layers that relied on the set lose their ready state.
bool Scene::closeTileSet(int gid) {
    PIMPL& s = scenePart(*this);
    if (gid <= 0) return true;
    const int index = s.findTileSetIndex(uint32_t(gid));
    if (index < 0) return true;
    SceneTileSet* set = s.tileSets[size_t(index)];
    // The name is read while the tile is still open, for the log below. Asking count first keeps
    // operator[] from adding an empty entry.
    const string name =
        set->type == STST_COLLECTION ? string("Collection") : tileNameOf(set->tileResources.count(0) ? set->tileResources[0] : 0);
    s.tileSets.erase(s.tileSets.begin() + index);
    // Must come before the layers are validated, or their gids would still lead to the removed set
    // or to a wrong position.
    s.reindexTileSets();
    int disabled = 0;
    for (int id = 1; id <= static_cast<int>(s.layers.size()); ++id) {
        SceneLayer* layer = s.layers[size_t(id - 1)];
        if (layer && layer->getType() == SLT_TILE && SceneAccess::layer(*layer).tileSetsReady &&
            s.validateTileLayer(id) != 0)
            ++disabled;
    }
    sceneLog(LL_INFO, "[Scene] Info: TileSet '%s' with Global ID '%d' freed: %d tiles.\n", name.c_str(),
             int(set->firstGid), int(set->tileCount));
    if (disabled > 0) {
        SceneLogIndent indent(2);
        sceneLog(LL_INFO, "%d %s disabled.\n", disabled, disabled > 1 ? "layers were" : "layer was");
    }
    // Deleted last, because the log above still reads the set; the destructor closes its tiles.
    delete set;
    return true;
}

// Checks the frames and turns their gids into local ids: with firstGid 101, frames 101 and 103 are
// stored as 0 and 2. The result is built apart and moved into out at the end, so a failure leaves
// out as it was. Each kind of bad input has its own negative code.
int Scene::PIMPL::buildTileAnimation(int index, const vector<unsigned>& frames, const vector<int>& durations,
                                     SceneTileAnimation& out) const {
    if (index < 0 || index >= static_cast<int>(tileSets.size())) return -508;
    if (frames.empty()) return -510;
    if (frames.size() != durations.size()) return -509;
    const SceneTileSet& set = *tileSets[size_t(index)];
    SceneTileAnimation animation;
    // Starts the clock now, so the first frame's duration counts from the creation of the
    // animation and not from the first advance.
    animation.lastTicks = Main::instance().timer().getTicks();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (durations[i] < 1) return -507;
        const uint32_t gid = frames[i] & kGidMask;
        if (gid == 0) return -506;
        const int frameSet = findTileSetIndex(gid);
        if (frameSet < 0) return -1790;
        // All frames must come from the animated tile's own set, because resolveCellTile adds the
        // stored local id to that set's firstGid.
        if (frameSet != index) return -505;
        const uint32_t local = gid - set.firstGid;
        if (local > 0x7FFFFFFFu) return -504;
        animation.frames.push_back(static_cast<int>(local));
        animation.durations.push_back(durations[i]);
    }
    out = std::move(animation);
    return 0;
}

// Replaces an animation the tile already has, which starts again at the new one's first frame.
// Flip bits in gid are ignored. An error from buildTileAnimation is passed on and leaves the old
// animation in place.
int Scene::setTileAnimation(unsigned gid, const vector<unsigned>& frames, const vector<int>& durations) {
    PIMPL& s = scenePart(*this);
    if (gid == 0) return -511;
    if (frames.empty()) return -510;
    if (frames.size() != durations.size()) return -509;
    const int index = s.findTileSetIndex(gid);
    if (index < 0) return -1791;
    SceneTileSet& set = *s.tileSets[size_t(index)];
    // Signed 64-bit arithmetic makes a gid below firstGid come out negative, where uint32_t would
    // wrap to a large local id.
    const int64_t local = int64_t(gid & kGidMask) - int64_t(set.firstGid);
    if (local < 0) return -508;
    SceneTileAnimation animation;
    const int built = s.buildTileAnimation(index, frames, durations, animation);
    if (built != 0) return built;
    set.animations[uint32_t(local)] = std::move(animation);
    return 0;
}

// Succeeds as well when the tile has no animation, since erasing an absent key does nothing; only
// a zero or unknown gid fails.
int Scene::clearTileAnimation(unsigned gid) {
    PIMPL& s = scenePart(*this);
    if (gid == 0) return -511;
    const int index = s.findTileSetIndex(gid);
    if (index < 0) return -1791;
    SceneTileSet& set = *s.tileSets[size_t(index)];
    const int64_t local = int64_t(gid & kGidMask) - int64_t(set.firstGid);
    if (local < 0) return -510;
    set.animations.erase(uint32_t(local));
    return 0;
}

void Scene::PIMPL::advanceTileAnimations() {
    if (tileSets.empty()) return;
    // The clock is read once for all sets, so animations with equal timing stay in step within a
    // pass.
    const uint64_t now = Main::instance().timer().getTicks();
    for (SceneTileSet* set : tileSets)
        for (auto& entry : set->animations) entry.second.advance(now);
}

// Returns the tile resource behind a gid, with flip bits ignored, or -1 for gid 0, -2 when no set
// holds it and -3 when the set lacks the resource. The set keeps the tile open, so the caller must
// not close it.
int Scene::getTileResourceID(int gid) {
    PIMPL& s = scenePart(*this);
    if (gid == 0) return -1;
    const int index = s.findTileSetIndex(uint32_t(gid));
    if (index < 0) return -2;
    const SceneTileSet& set = *s.tileSets[size_t(index)];
    auto found = set.tileResources.find(set.resourceKey(uint32_t(gid) & kGidMask));
    return found == set.tileResources.end() ? -3 : found->second;
}

// Gid 0 and a gid in no set both give -1; otherwise the result is the set's type as an int.
int Scene::getTileSetType(int gid) {
    PIMPL& s = scenePart(*this);
    if (gid == 0) return -1;
    const int index = s.findTileSetIndex(uint32_t(gid));
    return index < 0 ? -1 : int(s.tileSets[size_t(index)]->type);
}

// The outputs are written only when a set is found, so on false they keep the caller's values.
bool Scene::getTileSetSource(int gid, eSceneStorageMode& mode, string& directory, string& name) {
    PIMPL& s = scenePart(*this);
    const int index = s.findTileSetIndex(uint32_t(gid));
    if (index < 0) return false;
    const SceneTileSet& set = *s.tileSets[size_t(index)];
    mode = set.storageMode;
    directory = set.sourceDirectory;
    name = set.sourceName;
    return true;
}

// Changes only the recorded origin of the whole set, whichever of its gids is given: nothing is
// loaded again, and sourceArchive keeps its value.
bool Scene::setTileSetSource(int gid, eSceneStorageMode mode, const string& directory, const string& name) {
    PIMPL& s = scenePart(*this);
    const int index = s.findTileSetIndex(uint32_t(gid));
    if (index < 0) return false;
    SceneTileSet& set = *s.tileSets[size_t(index)];
    set.storageMode = mode;
    set.sourceDirectory = directory;
    set.sourceName = name;
    return true;
}

}  // namespace Kestrova
