// Tile sets of a saved level: the map's `tileset` references, and the TSX documents and sheet
// or tile images of the sets that are written out beside the map.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "archive/xml/xml_own_documents.h"
#include "scene/scene_log.h"
#include "scene/scene_reference.h"
#include "scene/tmx_writer.h"
#include "scene/tsx_kept_parts.h"

#include <algorithm>
#include <map>
#include <set>

namespace Kestrova {

namespace {

constexpr int kErrTileSet = -2046;

struct TileSetNames {
    // What the set's document calls it, and the stem its files are named by.
    string base;
    string fileBase;
    string tsxName;
    string reference;
    // A set written into an archive never replaces a document or picture stored there for
    // other maps: a stored block of the wanted name is used when it holds the very bytes, or
    // written over when it is the set's own (its document and the pictures that document
    // names, for a set read from this archive); otherwise the set's takes a free name.
    std::set<string> ownNames;
};

// The entry a picture reference of a stored tile set names in its archive.
string entryOfReference(const string& source) {
    if (source.rfind("kdc://", 0) != 0) return source;
    const size_t slash = source.find('/', 6);
    return slash == string::npos ? string() : source.substr(slash + 1);
}

// The set's document in the target archive and the pictures it names.
void readOwnNames(const SceneSaveContext& c, const SceneTileSet& set, std::set<string>& names) {
    names.insert(set.sourceName);
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = loadOwnDocument(c.storedArchive(), set.sourceName);
    XML* tsx = id > 0 ? documents.get(id) : nullptr;
    if (tsx && tsx->nodeFirst() && tsx->nodeChild()) {
        do {
            string element;
            tsx->nodeGetName(element);
            if (element == "image") names.insert(entryOfReference(tsx->getAttributeString("source", "")));
            if (element != "tile" || !tsx->nodeChild()) continue;
            do {
                if (tsx->nodeGetName(element) && element == "image")
                    names.insert(entryOfReference(tsx->getAttributeString("source", "")));
            } while (tsx->nodeNext());
            tsx->nodeParent();
        } while (tsx->nodeNext());
    }
    if (id > 0) documents.close(id);
}

// The name a set is stored by, without directory and its extension. Names made inside an
// archive hold dots of their own ("vault.tmx_crypt Map.tsx"): only the last one starts the
// extension, so that sets named alike keep names apart and whole.
string storedNameStem(const string& sourceName) {
    string stem;
    Main::instance().tool().fileGetName(sourceName, stem);
    return stem;
}

bool isConsolidated(const SceneSaveContext& c, const SceneTileSet& set) {
    return isPictureFileName(set.sourceName) || c.writesOut(set.storageMode, set.sourceArchive);
}

Tile* sheetTile(const SceneTileSet& set) {
    auto found = set.tileResources.find(0);
    return found == set.tileResources.end() ? nullptr : Main::instance().tileMgr().get(found->second);
}

// A set that is not written out is referenced where it is stored.
void nameStoredTileSet(const SceneSaveContext& c, const SceneTileSet& set, TileSetNames& names) {
    names.tsxName = set.sourceName.empty() ? "tileset_" + string(std::to_string(set.firstGid).c_str()) + ".tsx"
                                           : set.sourceName;
    names.reference = set.storageMode == SSM_ARCHIVE
                          ? buildKdcUri(set.sourceArchive, names.tsxName)
                          : joinPath(directoryFromMap(set.sourceDirectory, c.directory), names.tsxName);
}

// The name a written-out set's document and pictures go by; false when an image tile set has
// no sheet to be named after.
bool nameTileSetBase(SceneSaveContext& c, const SceneTileSet& set, TileSetNames& names) {
    if (set.type == STST_TILESET) {
        Tile* tile = sheetTile(set);
        if (!tile) return false;
        names.base = stripTileNameMarkers(tile->getName());
    } else if (set.storageMode != SSM_MEMORY && !set.sourceName.empty()) {
        names.base = storedNameStem(set.sourceName);
    } else {
        names.base = c.levelName + "_Collection_" + std::to_string(set.firstGid).c_str();
    }
    // Written out as files, sets of one archive are kept apart by the names they are stored
    // under there: two maps exported into one folder must not share a tile set or picture
    // their archive holds apart.
    const bool storedSet = set.storageMode == SSM_ARCHIVE && !set.sourceName.empty();
    names.fileBase = !c.archiveMode() && storedSet ? storedNameStem(set.sourceName) : names.base;
    if (c.archiveMode() && set.storageMode == SSM_ARCHIVE && c.isTargetArchive(set.sourceArchive))
        readOwnNames(c, set, names.ownNames);
    return true;
}

// The name the set's document wants: its base, reduced to one path component.
string wantedDocumentName(const TileSetNames& names) { return safePathComponent(names.fileBase, "tileset") + ".tsx"; }

// What a stored block of a wanted name is to a set: the very bytes, its own, or another's.
StoredName judgeStored(bool same, const TileSetNames& names, const string& stored) {
    if (same) return StoredName::SAME;
    return names.ownNames.count(stored) ? StoredName::OWN : StoredName::TAKEN;
}

// The name an image of a TSX is stored under (in an archive the block name, else a PNG file),
// and whether it is stored already.
string imageEntryName(SceneSaveContext& c, const TileSetNames& names, const string& name, uint32_t firstGid,
                      int imageId, StoredName& use) {
    string wanted = safePathComponent(name, "image");
    if (!c.archiveMode() && fileExtension(wanted) != "png") wanted += ".png";
    string entry = uniqueConsolidatedName(
        c, wanted, firstGid, "ZOV_IMAGE",
        [&](const string& stored) { return judgeStored(storedImageEquals(c, stored, imageId), names, stored); }, &use);
    preferStoredPicture(c, imageId, entry, use);
    return entry;
}

void writeImageElement(SceneSaveContext& c, XML& tsx, const string& entry, Image* image, bool withKey) {
    tsx.nodeCreate("image");
    tsx.setAttributeString("source", c.referenceTo(entry));
    if (image) {
        tsx.setAttributeInt("width", image->getWidth());
        tsx.setAttributeInt("height", image->getHeight());
        short r = -1, g = -1, b = -1;
        if (withKey && image->getColorKey(r, g, b) >= 0 && r >= 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%02x%02x%02x", unsigned(r & 0xFF), unsigned(g & 0xFF), unsigned(b & 0xFF));
            tsx.setAttributeString("trans", text);
        }
    }
    tsx.nodeParent();
}

// Names, references and stores one picture of the set's document; false when it is not stored.
bool writeTSXImage(SceneSaveContext& c, XML& tsx, const TileSetNames& names, const string& name, uint32_t number,
                   Image& image, bool withKey) {
    StoredName use = StoredName::FREE;
    const string entry = imageEntryName(c, names, name, number, image.getID(), use);
    writeImageElement(c, tsx, entry, &image, withKey);
    if (use == StoredName::SAME) return true;
    const int stored = storeWrittenImage(c, image.getID(), entry);
    c.record(stored);
    return stored >= 0;
}

bool writeTSXImageTiles(SceneSaveContext& c, XML& tsx, const SceneTileSet& set, const TileSetNames& names) {
    const string& base = names.base;
    Tile* tile = sheetTile(set);
    Image* image = tile ? Main::instance().imageMgr().get(tile->getImage()) : nullptr;
    int tileWidth = 0, tileHeight = 0;
    if (tile) tile->getOffset(&tileWidth, &tileHeight);
    tsx.setAttributeInt("tilewidth", tileWidth);
    tsx.setAttributeInt("tileheight", tileHeight);
    if (!image || !image->getSurface()) {
        sceneLog(LL_ERROR, "Error: TileSet '%s' has invalid image, skipping export.\n", base.c_str());
        return false;
    }
    return writeTSXImage(c, tsx, names, names.fileBase, set.firstGid, *image, true);
}

// A collection's tile size is its largest picture's.
void writeTSXCollectionSize(XML& tsx, const SceneTileSet& set) {
    TileMgr& tiles = Main::instance().tileMgr();
    int widest = 0, tallest = 0;
    for (const auto& entry : set.tileResources) {
        if (Tile* tile = tiles.get(entry.second)) {
            int w = 0, h = 0;
            tile->getOffset(&w, &h);
            widest = std::max(widest, w);
            tallest = std::max(tallest, h);
        }
    }
    tsx.setAttributeInt("tilewidth", widest);
    tsx.setAttributeInt("tileheight", tallest);
}

// The picture of a collection's tile, null after saying why there is none.
Tile* collectionTilePicture(SceneSaveContext& c, uint32_t gid, int tileId, Image*& image) {
    Tile* tile = Main::instance().tileMgr().get(tileId);
    image = tile ? Main::instance().imageMgr().get(tile->getImage()) : nullptr;
    if (image && image->getSurface()) return tile;
    sceneLog(LL_WARNING, "Warning: Tile ID %d in collection has invalid image, skipping.\n", int(gid));
    c.record(kErrTileSet);
    return nullptr;
}

void writeTSXAnimation(XML& tsx, const SceneTileAnimation& animation) {
    tsx.nodeCreate("animation");
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        tsx.nodeCreate("frame");
        tsx.setAttributeInt("tileid", animation.frames[i]);
        tsx.setAttributeInt("duration", animation.durations[i]);
        tsx.nodeParent();
    }
    tsx.nodeParent();
}

// The ids given a `tile` element, each once and in order: a collection's tiles with a picture,
// the animated tiles, and every tile the set's document describes (a collection's tile whose
// picture is gone is not written).
std::set<uint32_t> writtenTileIds(SceneSaveContext& c, const SceneTileSet& set, const TSXKeptParts& kept,
                                  std::map<uint32_t, std::pair<Tile*, Image*>>& pictures, bool& ok) {
    std::set<uint32_t> ids;
    for (const auto& entry : set.animations) ids.insert(entry.first);
    if (set.type != STST_COLLECTION) {
        for (int id : kept.tileIds())
            if (id >= 0) ids.insert(uint32_t(id));
        return ids;
    }
    for (const auto& entry : set.tileResources) {
        Image* image = nullptr;
        if (Tile* tile = collectionTilePicture(c, entry.first, entry.second, image)) {
            ids.insert(entry.first - set.firstGid);
            pictures[entry.first - set.firstGid] = {tile, image};
        } else {
            ok = false;
        }
    }
    return ids;
}

// One `tile` element per id, holding what the document had of the tile around the kit's own:
// a collection tile's picture and the tile's animation. `keptAll` turns false when a part of
// the document could not be carried over.
bool writeTSXTiles(SceneSaveContext& c, XML& tsx, const SceneTileSet& set, const TileSetNames& names,
                   TSXKeptParts& kept, bool& keptAll) {
    bool ok = true;
    std::map<uint32_t, std::pair<Tile*, Image*>> pictures;
    for (uint32_t id : writtenTileIds(c, set, kept, pictures, ok)) {
        tsx.nodeCreate("tile");
        tsx.setAttributeInt("id", int(id));
        keptAll = kept.copyTileAttributes(tsx, int(id)) && kept.copyTileChildren(tsx, int(id), true) && keptAll;
        auto picture = pictures.find(id);
        if (picture != pictures.end())
            ok = writeTSXImage(c, tsx, names, collectionTileImageName(picture->second.first->getName()),
                               id + set.firstGid, *picture->second.second, false) &&
                 ok;
        auto animation = set.animations.find(id);
        if (animation != set.animations.end()) writeTSXAnimation(tsx, animation->second);
        keptAll = kept.copyTileChildren(tsx, int(id), false) && keptAll;
        tsx.nodeParent();
    }
    return ok;
}

// Names the set's document after what it holds (the pictures are named by then) and stores it,
// unless the block of that name holds it already.
int storeTSXDocument(SceneSaveContext& c, const SceneTileSet& set, XML& tsx, TileSetNames& names) {
    unsigned char* text = nullptr;
    int length = 0;
    const int printed = tsx.saveToBuffer(text, length);
    StoredName use = StoredName::FREE;
    names.tsxName = uniqueConsolidatedName(
        c, wantedDocumentName(names), set.firstGid, "ZOV_XML",
        [&](const string& stored) {
            const bool same = printed == 0 && text && storedBlockEquals(c, stored, "ZOV_XML", text, size_t(length));
            return judgeStored(same, names, stored);
        },
        &use);
    CMem::free(text);
    names.reference = c.referenceTo(names.tsxName);
    if (c.storesNothing() || use == StoredName::SAME) return 0;
    if (c.archiveMode()) return tsx.save(c.archivePath, names.tsxName);
    const string path = joinPath(c.directory, names.tsxName);
    c.aboutToWriteFile(path);
    return tsx.saveToFile(path);
}

bool writeTSXDocument(SceneSaveContext& c, const SceneTileSet& set, TileSetNames& names) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const string wanted = wantedDocumentName(names);
    const int id = createOwnDocument("tileset");
    if (id <= 0) {
        sceneLog(LL_ERROR, "Error: Could not create TSX XML '%s'.\n", wanted.c_str());
        return false;
    }
    XML* tsx = documents.get(id);
    if (!tsx || !tsx->nodeFirst()) {
        sceneLog(LL_ERROR, "Error: Could not access TSX XML '%s'.\n", wanted.c_str());
        documents.close(id);
        return false;
    }
    tsx->setAttributeString("version", "1.10");
    tsx->setAttributeString("name", names.base);
    // What the kit does not read of the set stays where the document had it, around the
    // pictures and tiles written here.
    TSXKeptParts kept(set, c.archiveMode() ? nullptr : &c.directory);
    bool keptAll = kept.copySetChildren(*tsx, true);
    bool ok = true;
    if (set.type == STST_TILESET)
        ok = writeTSXImageTiles(c, *tsx, set, names);
    else
        writeTSXCollectionSize(*tsx, set);
    ok = writeTSXTiles(c, *tsx, set, names, kept, keptAll) && ok;
    keptAll = kept.copySetChildren(*tsx, false) && kept.copySetAttributes(*tsx) && keptAll;
    // A document that lost part of what the set's own held is not stored in its place.
    if (!keptAll) {
        sceneLog(LL_ERROR, "Error: the tile set '%s' could not keep everything its document '%s' holds.\n",
                 wanted.c_str(), set.sourceName.c_str());
        c.record(kErrTileSet);
        documents.close(id);
        return false;
    }
    if (!c.holdsEverything(*tsx, "the tile set '" + wanted + "'")) {
        documents.close(id);
        return false;
    }
    const int stored = storeTSXDocument(c, set, *tsx, names);
    c.record(stored);
    documents.close(id);
    return ok && stored >= 0;
}

}  // namespace

bool writeTMXTileSet(SceneSaveContext& c, const SceneTileSet& set) {
    if (set.tileResources.empty()) {
        sceneLog(LL_WARNING, "Warning: skipping empty TileSet with GID %d (no tiles loaded).\n", int(set.firstGid));
        return false;
    }
    const bool consolidated = isConsolidated(c, set);
    TileSetNames names;
    bool ok = true;
    if (!consolidated)
        nameStoredTileSet(c, set, names);
    else if (!nameTileSetBase(c, set, names))
        return false;
    else
        ok = writeTSXDocument(c, set, names);
    // A document that could not be made still gets the reference its name would have.
    if (names.reference.empty()) names.reference = c.referenceTo(wantedDocumentName(names));
    c.tileSetReferences[set.firstGid] = names.reference;
    XML& xml = *c.xml;
    xml.nodeCreate("tileset");
    xml.setAttributeUint("firstgid", set.firstGid);
    xml.setAttributeString("source", names.reference);
    xml.nodeParent();
    if (ok) ++c.tileSetsWritten;
    return ok;
}

int storeWrittenImage(SceneSaveContext& c, int imageId, const string& name) {
    if (c.storesNothing()) return 0;
    Image* image = Main::instance().imageMgr().get(imageId);
    if (!image) return -1023;
    if (c.archiveMode()) return image->save(c.archivePath, name);
    const string path = joinPath(c.directory, name);
    c.aboutToWriteFile(path);
    return image->saveToPNG(path) ? 0 : -1023;
}

}  // namespace Kestrova
