// Collection tile sets (one image per tile) and the `tile` elements of any tile set: their
// animations and their images.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Tool.h>

#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"
#include "scene/scene_shared_image.h"
#include "scene/tsx_tile_set_reading.h"

#include <new>

namespace Kestrova {

namespace {

// Turns the children of a tile set's tile elements into Tile resources and queued animations.
// createCollectionTileSet comes first for a collection: it appends the SceneTileSet to the scene
// and puts its position in reading.index, which the other steps use to find the set.
// readTMXTileChildren then runs with the XML cursor on one tile element and brings it back there.
// A picture that cannot be loaded costs only its own tile, while a bad animation makes the call
// return -1. Animations are not applied here but wait in reading.pendingAnimations, their frames
// already global ids.
constexpr int64_t kMaxId = 2147483646;

// The Tile of one collection image (tile `gid`): its id, or -1 after logging why.
int loadCollectionTileResource(TileSetReading& reading, int gid, const string& source, const string& tileName,
                               int width, int height, int colourKey) {
    ImageMgr& images = Main::instance().imageMgr();
    TileMgr& tiles = Main::instance().tileMgr();
    const ResolvedReference where = reading.context.resolve(source);
    const bool imageFile = isPictureFileName(where.name);
    int imageId = -1;
    if (where.mode == SSM_ARCHIVE) {
        if (imageFile) {
            imageId = where.name.empty() ? -1 : images.load(where.archive, where.name);
            // Each tile owns its picture: one another open map shows already is copied.
            if (imageId >= 0) imageId = ownSharedImage(imageId, tileName);
            if (imageId < 0)
                sceneLog(LL_ERROR, "Error: could not load image '%s' from KDC '%s'.\n", where.name.c_str(),
                         where.archive.c_str());
        } else {
            // An archive entry without a picture file name may be a stored Tile. It is returned as
            // it stands, so tileName, the size and the colour key do not apply to it. When no such
            // Tile exists or loads, the same name is tried as an image.
            if (!where.name.empty() && tiles.exists(where.archive, where.name)) {
                const int tileId = tiles.load(where.archive, where.name);
                if (tileId > 0) return tileId;
            }
            imageId = where.name.empty() ? -1 : images.load(where.archive, where.name);
            if (imageId < 0)
                sceneLog(LL_ERROR, "Error: could not load resource '%s' from KDC '%s'.\n", where.name.c_str(),
                         where.archive.c_str());
        }
    } else if (imageFile) {
        const string path = joinPath(where.directory, where.name);
        imageId = loadSharedImageFile(path, tileSetImageMark(gid), *reading.context.scene);
        if (imageId < 0)
            sceneLog(LL_ERROR, "Error: could not load image file '%s'%s.\n", path.c_str(),
                     pictureRefusal(imageId, path).c_str());
    } else {
        sceneLog(LL_ERROR, "Error: unsupported image format '%s'.\n", where.name.c_str());
    }
    if (imageId < 0) return -1;
    // -1 means no key. The caller masks a real key to 24 bits, so the two cannot be confused.
    if (colourKey != -1) setImageColourKey(imageId, uint32_t(colourKey));
    const int tileId = tiles.create(tileName);
    Tile* tile = tileId > 0 ? tiles.get(tileId) : nullptr;
    if (!tile) {
        images.close(imageId);
        sceneLog(LL_ERROR, "Error: could not create tile resource '%s'.\n", tileName.c_str());
        return -1;
    }
    // Until this succeeds the image belongs to nobody, so a failure closes it by hand. Afterwards
    // the Tile holds it, and later failures close the Tile alone.
    if (tile->assignImage(imageId, 1) < 0) {
        images.close(imageId);
        tiles.close(tileId);
        return -1;
    }
    // A cut needs both dimensions: 32 by 48 is passed on, while 32 by 0 counts as no size given.
    const bool cut = width > 0 && height > 0 ? tile->setOffset(1, width, height) : tile->setOffset(0, 0, 0);
    if (!cut) {
        tiles.close(tileId);
        return -1;
    }
    return tileId;
}

// One collection image of tile `id`; a missing image skips the tile.
void readCollectionImage(TileSetReading& reading, int id) {
    XML& xml = *reading.xml;
    Scene::PIMPL& s = scenePart(*reading.context.scene);
    // Only the low 24 bits are kept: a value of FF00FF gives 16711935, and leading alpha digits
    // are dropped.
    const int colourKey =
        xml.hasAttribute("trans") ? Main::instance().tool().strHexToInt(xml.getAttributeString("trans", "")) & 0xFFFFFF : -1;
    const int width = xml.getAttributeInt("width", 0), height = xml.getAttributeInt("height", 0);
    if (!xml.hasAttribute("source")) return;
    const string source = xml.getAttributeString("source", "");
    // Added in 64 bits so that a high firstGid cannot wrap: 2147483000 with id 647 gives
    // 2147483647, the last id accepted.
    const int64_t gid = int64_t(reading.firstGid) + id;
    if (gid > 2147483647) {
        sceneLog(LL_ERROR, "[Scene] Error: invalid collection Global ID.\n");
        return;
    }
    // Any answer but the id asked for means it could not be reserved. The tile is then left out
    // without a message, before a picture is loaded.
    if (s.reserveGidRange(int(gid), 1) != gid) return;
    // With the set name trees, global id 12, scene id 3 and the stem oak, the Tile is called
    // treesZOVTEGID12S3_oak.
    string stem;
    Main::instance().tool().fileGetName(source, stem);
    // Named by the tile's own global id: pictures of one file name in two folders, or one file
    // named by two tiles, are each a tile of their own.
    const string tileName = reading.name + "ZOVTEGID" + std::to_string(gid).c_str() + "S" +
                            std::to_string(s.id).c_str() + "_" + stem;
    const int tileId = loadCollectionTileResource(reading, int(gid), source, tileName, width, height, colourKey);
    if (tileId < 0) {
        sceneLog(LL_WARNING, "Warning: collection tile %d skipped, its image '%s' could not be loaded.\n", id,
                 source.c_str());
        return;
    }
    SceneTileSet& set = *s.tileSets[size_t(reading.index)];
    // The first picture registered for a global id stays. The new Tile is not recorded anywhere
    // yet, so it has to be closed here.
    if (set.tileResources.count(uint32_t(gid))) {
        Main::instance().tileMgr().close(tileId);
        sceneLog(LL_ERROR, "[Scene] Error: duplicate collection Global ID %d.\n", int(gid));
        return;
    }
    // The set's map, the scene's index and the count change together, and only after loading
    // succeeded. tileCount therefore counts loaded pictures: three tiles with one missing picture
    // give 2.
    set.tileResources[uint32_t(gid)] = tileId;
    s.indexCollectionGid(uint32_t(gid), reading.index);
    ++set.tileCount;
    sceneLog(LL_INFO, "TileSet Collection '%s' with global ID '%d' loaded from '%s' (%s)\n", reading.tileName.c_str(),
             int(gid), source.c_str(), reading.context.fromKdc ? "KDC" : "disk");
}

// False fails the tile set.
bool readAnimation(TileSetReading& reading, int id) {
    XML& xml = *reading.xml;
    TileSetAnimationPending pending;
    pending.localId = id;
    bool valid = true;
    if (xml.nodeChild()) {
        do {
            string name;
            xml.nodeGetName(name);
            // In a do-while loop this still runs nodeNext, so other elements between frames are
            // passed over.
            if (name != "frame") continue;
            if (!xml.hasAttribute("tileid") || !xml.hasAttribute("duration")) {
                valid = false;
                break;
            }
            const int tileId = xml.getAttributeInt("tileid", -1), duration = xml.getAttributeInt("duration", 0);
            // One bad frame rejects the whole animation. The defaults -1 and 0 fail this test too,
            // and the sum is held to the same limit as a tile's own id.
            if (tileId < 0 || duration < 1 || int64_t(reading.firstGid) + tileId - 1 > kMaxId) {
                valid = false;
                break;
            }
            // Frames name tiles by local id: with firstGid 101, tileid 4 is stored as 105. Frames
            // and durations stay parallel, one entry each.
            pending.frames.push_back(unsigned(tileId + reading.firstGid));
            pending.durations.push_back(duration);
        } while (xml.nodeNext());
        xml.nodeParent();
    }
    if (!valid || pending.frames.empty()) {
        sceneLog(LL_ERROR, "[Scene] Error: invalid animation for tile ID %d.\n", id);
        return false;
    }
    reading.pendingAnimations.push_back(std::move(pending));
    return true;
}

}  // namespace

// A firstGid of -1 asks for a free id. If there is none, the result is still true, but no set is
// added and reading.index stays as it was. A given firstGid that already belongs to a set returns
// false.
bool createCollectionTileSet(TileSetReading& reading) {
    Scene::PIMPL& s = scenePart(*reading.context.scene);
    if (reading.firstGid == -1) {
        reading.firstGid = s.reserveGidRange(-1, 1);
        if (reading.firstGid <= 0) {
            sceneLog(LL_ERROR, "Error: no free GID slot available for collection.\n");
            reading.firstGid = -1;
            return true;
        }
    } else if (s.findTileSetIndex(uint32_t(reading.firstGid)) >= 0) {
        sceneLog(LL_ERROR, "Error: firstgid %d is already occupied, aborting.\n", reading.firstGid);
        return false;
    }
    auto* set = new (std::nothrow) SceneTileSet();
    if (!set) {
        sceneLog(LL_ERROR, "Error: failed to allocate TileSet.\n");
        return false;
    }
    set->type = STST_COLLECTION;
    set->firstGid = uint32_t(reading.firstGid);
    // A set embedded in the map counts as made in memory. An external one records where its
    // document lies, and TSXKeptParts opens that document again from these fields when the set is
    // saved.
    set->storageMode = reading.external ? reading.externalMode : SSM_MEMORY;
    if (reading.external) {
        if (reading.externalMode == SSM_ARCHIVE) set->sourceArchive = reading.externalArchive;
        if (reading.externalMode == SSM_FILE) set->sourceDirectory = reading.externalDirectory;
        set->sourceName = reading.externalName.empty() ? reading.sourceReference : reading.externalName;
    }
    s.tileSets.push_back(set);
    reading.index = static_cast<int>(s.tileSets.size()) - 1;
    return true;
}

// Returns reading.index, also for a tile without children, or -1 when the set is absent, the id is
// out of range or an animation is invalid.
int readTMXTileChildren(TileSetReading& reading, int id) {
    XML& xml = *reading.xml;
    // With firstGid 1 the highest id let through is 2147483646, which makes global id 2147483647.
    if (reading.index < 0 || id < 0 || int64_t(reading.firstGid) + id - 1 > kMaxId) return -1;
    if (!xml.nodeChild()) return reading.index;
    const bool collection = scenePart(*reading.context.scene).tileSets[size_t(reading.index)]->type == STST_COLLECTION;
    bool ok = true;
    do {
        string name;
        xml.nodeGetName(name);
        if (name == "animation") {
            ok = readAnimation(reading, id);
        } else if (name == "image") {
            if (collection)
                readCollectionImage(reading, id);
            else
                sceneLog(LL_INFO, "tileset/tile/image found but TileSet is not a collection (ignored)\n");
        } else {
            sceneLog(LL_INFO, "tileset/tile/%s found (ignored)\n", name.c_str());
        }
    } while (ok && xml.nodeNext());
    // Reached after a failure as well, so the caller's cursor is back on the tile element either
    // way.
    xml.nodeParent();
    return ok ? reading.index : -1;
}

}  // namespace Kestrova
