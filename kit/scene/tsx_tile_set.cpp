// Tile sets of a level: a `tileset` element of the map, or a TSX document it refers to, as a
// tile set of the scene cut from one sheet or collected from single images.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>

#include "core/uri/archive_uri.h"
#include "archive/xml/xml_own_documents.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"
#include "scene/scene_shared_image.h"
#include "scene/tsx_tile_set_reading.h"

namespace Kestrova {

namespace {

// Turns a tileset element, written inline or pointing to a separate document, into a tile set of
// the scene. One TileSetReading carries the state through steps that must keep their order: open
// the document, check the attributes, read the children in document order, then store the
// animations once the set exists. The first image or tile that makes the set decides its kind, and
// later images are passed over. When a step fails after the set was made, readTMXTileSet takes it
// out of the scene again. Results differ by entry point: readTMXTileSet returns a table index,
// loadTileSetDocument a first global id.
constexpr int64_t kMaxTileBytes = 67108864;
// One below the largest 32-bit int. The checks compare a value minus one with it, so 2147483647 is
// still accepted and the first value refused is the one that no longer fits an int.
constexpr int64_t kMaxId = 2147483646;

// The TSX document behind a source attribute: reading goes on at its root. False after
// logging why it could not be loaded.
bool openExternalTSX(TileSetReading& reading) {
    XML& element = *reading.xml;
    if (!element.hasAttribute("source")) return true;
    reading.sourceReference = element.getAttributeString("source", "");
    const ResolvedReference where = reading.context.resolve(reading.sourceReference);
    // Kept for recordSource, which runs only once an image has made the set and by then could not
    // tell from the image where the document came from.
    reading.external = true;
    reading.externalMode = where.mode;
    reading.externalArchive = where.archive;
    reading.externalDirectory = where.directory;
    reading.externalName = where.name;
    XMLMgr& documents = Main::instance().xmlMgr();
    int id;
    if (where.mode == SSM_ARCHIVE)
        id = where.name.empty() ? -1 : loadOwnDocument(where.archive, where.name);
    else
        id = loadOwnDocumentFile(joinPath(where.directory, where.name));
    XML* document = id > 0 ? documents.get(id) : nullptr;
    if (!document || !document->nodeFirst()) {
        // externalDocument is still 0 here and readTMXTileSet closes only what that field names,
        // so a document that opened but has no root must be closed on the spot.
        if (id > 0) documents.close(id);
        const string named = where.mode == SSM_ARCHIVE ? where.name : reading.sourceReference;
        // With no name there is nothing to examine, so the fault stays empty and the plain "could
        // not load" message is logged.
        const string fault = where.name.empty() ? string()
                                                : referencedDocumentFault(id, where.mode == SSM_ARCHIVE,
                                                                          joinPath(where.directory, where.name));
        if (fault.empty())
            sceneLog(LL_ERROR, "Error: could not load external TSX file '%s'.\n", named.c_str());
        else
            sceneLog(LL_ERROR, "Error: external TSX file '%s' could not be read as an XML document: %s.\n",
                     named.c_str(), fault.c_str());
        return false;
    }
    // From here on readTMXTileSet closes the document, whether the rest of the reading succeeds or
    // fails.
    reading.externalDocument = id;
    reading.xml = document;
    return true;
}

// Reads and checks what the image steps rely on, so it must run before any child is read. It needs
// firstGid set already, because the Tile name contains it. A missing name fails the set without a
// log line; missing or invalid sizes are logged.
bool readTMXTileSetAttributes(TileSetReading& reading) {
    XML& xml = *reading.xml;
    if (!xml.hasAttribute("name")) return false;
    reading.name = xml.getAttributeString("name", "");
    if (!xml.hasAttribute("tilewidth") || !xml.hasAttribute("tileheight")) {
        sceneLog(LL_ERROR, "Error: tileset is missing mandatory tilewidth and/or tileheight attributes.\n");
        return false;
    }
    reading.tileWidth = xml.getAttributeInt("tilewidth", 0);
    reading.tileHeight = xml.getAttributeInt("tileheight", 0);
    // The first global id and the scene's id keep equally named sets apart: "ground" at firstgid 5
    // in scene 2 becomes "groundZOVTEGID5S2".
    reading.tileName = reading.name + "ZOVTEGID" + std::to_string(reading.firstGid).c_str() + "S" +
                       std::to_string(scenePart(*reading.context.scene).id).c_str();
    reading.spacing = xml.getAttributeInt("spacing", 0);
    reading.margin = xml.getAttributeInt("margin", 0);
    // Widened to 64 bits so that tile size plus spacing cannot overflow before it is compared. At
    // four bytes a pixel, a 4096x4096 tile takes exactly 67108864 bytes and passes. A 32 pixel
    // tile may have a spacing of up to 2147483615, which makes a step of 2147483647.
    const int64_t tw = reading.tileWidth, th = reading.tileHeight, spacing = reading.spacing;
    if (spacing < 0 || reading.margin < 0 || tw <= 0 || th <= 0 || tw * th * 4 > kMaxTileBytes ||
        tw + spacing - 1 > kMaxId || th + spacing - 1 > kMaxId) {
        sceneLog(LL_ERROR, "Error: invalid or oversized tileset dimensions (%dx%d, spacing %d, margin %d).\n",
                 reading.tileWidth, reading.tileHeight, reading.spacing, reading.margin);
        return false;
    }
    if (xml.hasAttribute("tilecount"))
        sceneLog(LL_INFO, "tileset '%s' tilecount: %d (ignored)\n", reading.name.c_str(), xml.getAttributeInt("tilecount", 0));
    if (xml.hasAttribute("columns"))
        sceneLog(LL_INFO, "tileset '%s' columns: %d (ignored)\n", reading.name.c_str(), xml.getAttributeInt("columns", 0));
    return true;
}

// Where the tile set records its source: the external TSX when there is one.
void recordSource(TileSetReading& reading, SceneTileSet& set, const ResolvedReference& image) {
    // Archive and directory exclude each other: the one that does not fit the storage mode is
    // emptied, so no stale path stays beside the mode.
    if (reading.external) {
        set.storageMode = reading.externalMode;
        set.sourceArchive = reading.externalMode == SSM_ARCHIVE ? reading.externalArchive : string();
        set.sourceDirectory = reading.externalMode == SSM_FILE ? reading.externalDirectory : string();
        set.sourceName = reading.externalName.empty() ? reading.sourceReference : reading.externalName;
    } else {
        // An inline set has no document of its own, so the image it was cut from stands as its
        // source.
        set.storageMode = image.mode;
        set.sourceArchive = image.mode == SSM_ARCHIVE ? image.archive : string();
        set.sourceDirectory = image.mode == SSM_FILE ? image.directory : string();
        set.sourceName = image.name;
    }
}

// A tile set cut by a new Tile named `tileName` from the open image, which the Tile takes
// over: its first global id, or a negative value with the image closed.
int tileSetFromSheet(TileSetReading& reading, int imageId, const string& tileName) {
    ImageMgr& images = Main::instance().imageMgr();
    TileMgr& tiles = Main::instance().tileMgr();
    Image* image = images.get(imageId);
    // -1 means no key, so 0 is a real key: black.
    if (reading.colourKey != -1) setImageColourKey(imageId, uint32_t(reading.colourKey));
    const int tileId = tiles.create(tileName);
    Tile* tile = tileId > 0 ? tiles.get(tileId) : nullptr;
    if (!tile) {
        images.close(imageId);
        sceneLog(LL_ERROR, "Error: could not create tile '%s'.\n", tileName.c_str());
        return -1;
    }
    // Until this call succeeds the image belongs to this function, and the failures up to here
    // close it. Afterwards the Tile holds it, so the later failure closes the Tile alone.
    if (tile->assignImage(imageId, 1) < 0) {
        images.close(imageId);
        tiles.close(tileId);
        return -1;
    }
    tile->setOffset(1, reading.tileWidth, reading.tileHeight);
    const int first = reading.context.scene->createTileSet(tileId, reading.firstGid);
    if (first <= 0) {
        tiles.close(tileId);
        return first;
    }
    if (image) image->setAlphaMod(reading.alphaMod);
    return first;
}

// A sheet file with spacing or margin, cut from the file as it is now. Its Tile is named as a
// packed file beside the sheet would be, which names the set's pictures when the map is saved.
int spacedTileSetFromFile(TileSetReading& reading, const ResolvedReference& where, bool& geometryRefused) {
    // Cuts the sheet into a new image without the gaps, then hands that image to tileSetFromSheet.
    // Both refusals below set geometryRefused, which makes readTMXTileSetImage fail the whole set
    // instead of going on to the next child.
    const string directory = repackedImageDirectory(where.directory, reading.context.resourceBase);
    const string sheet = joinPath(where.directory, where.name);
    const int packed = repackTileSetImage(sheet, directory, reading.name, reading.tileName, reading.tileWidth,
                                          reading.tileHeight, reading.spacing, reading.margin);
    // Codes below -5 mean the picture could not be loaded, and -1 to -5 that the geometry does not
    // fit. This test has to come first: -6 would also pass the one for negative values and be
    // logged as bad geometry.
    if (packed < -5) {
        sceneLog(LL_ERROR, "Error: could not load image file '%s'%s.\n", sheet.c_str(),
                 pictureRefusal(packed, sheet).c_str());
        geometryRefused = true;
        return -1;
    }
    if (packed < 0) {
        sceneLog(LL_ERROR, "Error: invalid tileset image geometry (%d).\n", packed);
        geometryRefused = true;
        return -1;
    }
    string packedName;
    Main::instance().tool().fileGetName(repackedImageName(reading.name), packedName);
    return tileSetFromSheet(reading, packed,
                            packedName + "ZOVTEGID" + std::to_string(reading.firstGid).c_str() + "S" +
                                std::to_string(scenePart(*reading.context.scene).id).c_str());
}

// An image tile set from a file: its first global id or a negative value; -2 only for a sheet
// whose geometry is refused.
int tileSetFromFile(TileSetReading& reading, const ResolvedReference& where, bool& geometryRefused) {
    // Only picture files with gaps are repacked here. A file of another kind goes to the scene's
    // own loader even when spacing or margin is set, and so does a sheet without gaps.
    if ((reading.spacing != 0 || reading.margin != 0) && isPictureFileName(where.name))
        return spacedTileSetFromFile(reading, where, geometryRefused);
    Scene& scene = *reading.context.scene;
    const int first = scene.createTileSetFromFile(joinPath(where.directory, where.name), reading.firstGid,
                                                  reading.tileWidth, reading.tileHeight);
    if (first <= 0) return first;
    // The scene built the Tile and its image itself, so the colour key and alpha can only be
    // applied afterwards, by going from the first global id to the Tile and from there to its
    // image.
    const int tileId = scene.getTileResourceID(first);
    Tile* tile = tileId > 0 ? Main::instance().tileMgr().get(tileId) : nullptr;
    if (Image* image = tile ? Main::instance().imageMgr().get(tile->getImage()) : nullptr) {
        if (reading.colourKey != -1) setImageColourKey(tile->getImage(), uint32_t(reading.colourKey));
        if (reading.alphaMod != 255) image->setAlphaMod(reading.alphaMod);
    }
    return first;
}

// Loads the sheet from the archive, makes sure this set has an image to itself, removes the gaps
// if there are any, and passes the result to tileSetFromSheet. A failure is returned as a negative
// id without failing the set at once: readTMXTileSetImage then leaves the index at -1 and reading
// goes on with the next child.
int tileSetFromArchive(TileSetReading& reading, const ResolvedReference& where) {
    ImageMgr& images = Main::instance().imageMgr();
    int imageId = where.name.empty() ? -1 : images.load(where.archive, where.name);
    // The sheet's Tile owns it: one another open map's tile set or image layer shows already is
    // copied.
    if (imageId >= 0)
        imageId = ownSharedImage(imageId,
                                 sharedImageCopyName(where.name, tileSetImageMark(reading.firstGid), *reading.context.scene));
    if (imageId < 0) {
        sceneLog(LL_ERROR, "Error: could not load image '%s' from KDC '%s'.\n", where.name.c_str(), where.archive.c_str());
        return -1;
    }
    // A stored sheet with spacing or margin is cut as a sheet on disk is.
    if (reading.spacing != 0 || reading.margin != 0) {
        imageId = repackedSheetImage(imageId, reading.tileName, reading.tileWidth, reading.tileHeight, reading.spacing,
                                     reading.margin);
        if (imageId < 0) {
            sceneLog(LL_ERROR, "Error: invalid tileset image geometry (%d).\n", imageId);
            return -1;
        }
    }
    return tileSetFromSheet(reading, imageId, reading.tileName);
}

// The first `image` that makes the tile set; false only for a sheet geometry refused.
bool readTMXTileSetImage(TileSetReading& reading) {
    // The set exists already, made by an earlier image or by a tile that started a collection, so
    // this image is skipped.
    if (reading.index >= 0) return true;
    XML& xml = *reading.xml;
    // Read before the image is loaded, because the functions that cut the sheet apply it. The mask
    // keeps 24 bits, so "FF00FF" gives 16711935 and no value can be mistaken for the -1 that means
    // no key.
    if (xml.hasAttribute("trans"))
        reading.colourKey = Main::instance().tool().strHexToInt(xml.getAttributeString("trans", "")) & 0xFFFFFF;
    if (!xml.hasAttribute("source")) return true;
    const ResolvedReference where = reading.context.resolve(xml.getAttributeString("source", ""));
    bool geometryRefused = false;
    const int first = where.mode == SSM_ARCHIVE ? tileSetFromArchive(reading, where)
                                                : tileSetFromFile(reading, where, geometryRefused);
    if (geometryRefused) return false;
    // Not fatal here: the index stays -1, so a later image or tile may still make the set. If none
    // does, readTileSetBody fails it.
    if (first <= 0) return true;
    Scene::PIMPL& s = scenePart(*reading.context.scene);
    const int index = s.findTileSetIndex(uint32_t(first));
    if (index < 0) {
        sceneLog(LL_ERROR, "Error: TileSet validation failed for GID %d.\n", first);
        return true;
    }
    reading.index = index;
    recordSource(reading, *s.tileSets[size_t(index)], where);
    return true;
}

// False fails the tile set.
bool readTMXTileSetChild(TileSetReading& reading) {
    XML& xml = *reading.xml;
    string name;
    xml.nodeGetName(name);
    if (name == "properties") {
        // A sheet takes its alpha at the moment its image is read, so this property affects it
        // only when the properties element comes before the image.
        findTMXIntProperty(xml, "zovscn_alphamod", reading.alphaMod);
    } else if (name == "tileoffset" || name == "grid" || name == "terraintype" || name == "transformations" ||
               name == "wangsets") {
        sceneLog(LL_INFO, "%s found (ignored).\n", name.c_str());
    } else if (name == "image") {
        return readTMXTileSetImage(reading);
    } else if (name == "tile") {
        // A tile met while no set exists starts a collection; after a sheet image it only adds to
        // the set that is there. A tile without an id is skipped, as nothing could be attached to
        // it.
        if (reading.index < 0 && !createCollectionTileSet(reading)) return false;
        if (xml.hasAttribute("id") && reading.index >= 0)
            return readTMXTileChildren(reading, xml.getAttributeInt("id", 0)) >= 0;
    }
    return true;
}

// Validates and stores the animations read; false fails the tile set.
bool applyPendingAnimations(TileSetReading& reading) {
    // Runs after all children were read, so targets and frames are checked against the finished
    // set.
    if (reading.pendingAnimations.empty()) return true;
    if (reading.index < 0) return false;
    Scene::PIMPL& s = scenePart(*reading.context.scene);
    // Built aside first and stored only when every animation proved valid, so one bad entry leaves
    // the set's animations untouched.
    vector<std::pair<int, SceneTileAnimation>> built;
    for (const TileSetAnimationPending& pending : reading.pendingAnimations) {
        // Local ids count from the set's first global id: local 3 in a set starting at 100 is 103.
        // The sum is taken in 64 bits because two ints can exceed one, and the range is tested
        // before it is narrowed for the lookup, which must lead back to this very set.
        const int64_t gid = int64_t(pending.localId) + reading.firstGid;
        if (gid - 1 > kMaxId || s.findTileSetIndex(uint32_t(gid)) != reading.index) {
            sceneLog(LL_ERROR, "Error: animation target tile ID %d is not part of its tileset.\n", pending.localId);
            return false;
        }
        SceneTileAnimation animation;
        const int code = s.buildTileAnimation(reading.index, pending.frames, pending.durations, animation);
        if (code != 0) {
            sceneLog(LL_ERROR, "Error: invalid animation frame data for tile ID %d (%d).\n", pending.localId, code);
            return false;
        }
        built.emplace_back(pending.localId, std::move(animation));
    }
    SceneTileSet& set = *s.tileSets[size_t(reading.index)];
    // One reading of the clock for all of them, so the set's animations start in step.
    const uint64_t now = Main::instance().timer().getTicks();
    for (auto& entry : built) {
        entry.second.lastTicks = now;
        // Keyed by local id, not global; when a tile has two animations, the later one replaces
        // the earlier.
        set.animations[uint32_t(entry.first)] = std::move(entry.second);
    }
    return true;
}

// Runs the steps in order and stops at the first failure. A set that ends with no image and no
// collection fails too, since its index is still -1.
bool readTileSetBody(TileSetReading& reading) {
    if (!openExternalTSX(reading) || !readTMXTileSetAttributes(reading)) return false;
    // Bound only now: openExternalTSX may have switched reading.xml from the map's element to the
    // root of the document.
    XML& xml = *reading.xml;
    if (xml.nodeChild()) {
        bool ok = true;
        do {
            ok = readTMXTileSetChild(reading);
        } while (ok && xml.nodeNext());
        // Done before the failure is looked at, so the cursor is back on the tileset element
        // either way and the caller can go on through the map from there.
        xml.nodeParent();
        if (!ok) return false;
    }
    return applyPendingAnimations(reading) && reading.index >= 0;
}

}  // namespace

// Returns the new set's index in the scene's table, or -1. The firstgid is taken from the map's
// element, as the reading may move on to a separate document afterwards.
int readTMXTileSet(TMXLoadContext& context) {
    XML& element = *context.xml;
    if (!element.hasAttribute("firstgid")) return -1;
    TileSetReading reading(context);
    reading.xml = &element;
    reading.firstGid = element.getAttributeInt("firstgid", 0);
    sceneLog(LL_INFO, "Loading TileSet with firstgid '%d'...\n", reading.firstGid);
    SceneLogIndent indent(2);
    const bool ok = readTileSetBody(reading);
    // The set enters the scene's table as soon as its image or first tile is read, so a later
    // failure, such as a bad animation, has to take it out. The indexes are rebuilt because the
    // sets behind it move down by one.
    if (!ok && reading.index >= 0) {
        Scene::PIMPL& s = scenePart(*context.scene);
        SceneTileSet* set = s.tileSets[size_t(reading.index)];
        s.tileSets.erase(s.tileSets.begin() + reading.index);
        s.reindexTileSets();
        delete set;
    }
    // Last use of the document is over on both paths; closing it earlier would leave reading.xml
    // dangling.
    if (reading.externalDocument > 0) Main::instance().xmlMgr().close(reading.externalDocument);
    return ok ? reading.index : -1;
}

// Creates the set straight from the reference, without opening a document here, and returns the
// scene's result as it is. An archive address in the source is tried first and wins over where the
// map itself lies; a plain source is then looked up in the map's archive or on disk.
int readTMXTileSetReference(TMXLoadContext& context) {
    XML& xml = *context.xml;
    Scene& scene = *context.scene;
    const string source = xml.getAttributeString("source", "");
    const int firstGid = xml.getAttributeInt("firstgid", 0);
    if (isArchiveUri(source)) {
        const ResolvedReference where = context.resolve(source);
        if (where.archive.empty()) return -1;
        return scene.createTileSet(where.archive, where.name, firstGid);
    }
    if (context.fromKdc) return scene.createTileSet(context.kdcPath, source, firstGid);
    return scene.createTileSetFromFile(context.filePath(source), firstGid, -1, -1);
}

// Loads a document that no map refers to, by building a small document in memory whose tileset
// element has just a firstgid and a source, and reading it the way a map's element is read. For
// "trees.tsx" at 101 that element holds 101 and "trees.tsx", and the result is 101, not the table
// index.
int loadTileSetDocument(Scene& scene, const string& source, const string& base, bool fromArchive,
                        const string& archivePath, int requestedFirstGid) {
    // Asks for room for a single id, since the number of tiles is unknown until the document has
    // been read.
    const int first = scenePart(scene).reserveGidRange(requestedFirstGid, 1);
    if (first <= 0) return -1;
    XMLMgr& documents = Main::instance().xmlMgr();
    const int wrapperId = createOwnDocument("tileset_wrapper");
    if (wrapperId < 0) return wrapperId;
    XML* wrapper = documents.get(wrapperId);
    int result = -1;
    if (wrapper && wrapper->nodeFirst() && wrapper->nodeCreate("tileset")) {
        wrapper->setAttributeInt("firstgid", first);
        wrapper->setAttributeString("source", source);
        TMXLoadContext context;
        context.xml = wrapper;
        context.scene = &scene;
        context.kdcPath = archivePath;
        context.fromKdc = fromArchive;
        context.resourceBase = base;
        context.levelFile = fromArchive ? string() : joinPath(base, source);
        if (readTMXTileSet(context) >= 0) result = first;
    }
    // Reached on success and failure alike, and only after the reading, because context.xml points
    // into this document.
    documents.close(wrapperId);
    return result;
}

}  // namespace Kestrova
