// The tile sets of a Tiled map, and single tiles of them, that the kit's reader cannot load,
// with the reader's own tests, and the parts of the tile sets it keeps that it does not read.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "scenes/tmx_left_out_reading.h"

using namespace Kestrova;

namespace TmxLeftOut {

namespace {

constexpr const char* TILE_SET_DOCUMENT = "__left_out_tile_set";

Main& kit() { return Main::instance(); }

// A tile set of the map as the reader meets it: the `tileset` element, or the root of its TSX.
struct TileSetSeen {
    // How lines name it: "'Desert'", its file, or "with firstgid 5".
    string named;
    int firstGid = 0;
    // Where its pictures are looked for.
    string base;
};

// The tile of a collection under the cursor: a line when the reader does not load its picture.
void describeCollectionTile(LeftOutReading& reading, XML& tile, const TileSetSeen& set) {
    const int id = tile.getAttributeInt("id", 0);
    if (!tile.hasAttribute("id") || !tile.nodeChild()) return;
    do {
        if (elementName(tile) != "image" || !tile.hasAttribute("source")) continue;
        const string source = tile.getAttributeString("source", "");
        string extension;
        kit().tool().fileGetExtension(source, extension);
        // A picture in an archive is the archive's to hold.
        if (reading.pathOf(source, set.base).empty()) continue;
        string problem;
        if (extension != "png" && extension != "bmp")
            problem = "its picture " + quoted(source) + " is not a .png or .bmp file";
        else if (reading.missingFile(source, set.base))
            problem = "its picture " + quoted(source) + " is missing";
        if (reading.loaded) {
            const bool present = reading.loaded->getTileResourceID(set.firstGid + id) > 0;
            if (present) problem.clear();
            if (!present && problem.empty()) problem = "its picture " + quoted(source) + " could not be loaded";
        }
        if (!problem.empty()) reading.add("Tile " + decimal(id) + " of tile set " + set.named, problem);
    } while (tile.nodeNext());
    tile.nodeParent();
}

// Why the reader cannot make a tile set of the `tileset` element or TSX root under the cursor,
// or empty; `collection` tells whether it is one of single pictures, whose tiles go apart.
string tileSetProblem(XML& set, bool& collection) {
    collection = false;
    if (!set.hasAttribute("name")) return "it has no name attribute";
    if (set.getAttributeInt("tilewidth", 0) <= 0 || set.getAttributeInt("tileheight", 0) <= 0)
        return "its tile size is not valid";
    bool sheet = false, embedded = false;
    if (set.nodeChild()) {
        do {
            const string child = elementName(set);
            // The first picture with a source makes the tile set; a tile before it makes a
            // collection, whose tiles bring their own pictures.
            if (child == "image" && !sheet && !collection) {
                sheet = set.hasAttribute("source");
                embedded = embedded || !sheet;
            } else if (child == "tile" && !sheet) {
                collection = true;
            }
        } while (set.nodeNext());
        set.nodeParent();
    }
    if (sheet || collection) return string();
    return embedded ? "its picture is held inside the file, which is not read" : "it has no picture";
}

// The ids of tiles that hold one thing the reader passes over, listed.
struct TileList {
    string ids;
    int count = 0;
    void add(const string& id) {
        append(ids, id);
        ++count;
    }
    // "The probabilities of tiles 3, 4 of tile set 'x'" for what = "probabilities".
    string of(const string& what, const string& setName) const {
        return "The " + what + " of " + (count == 1 ? "tile " : "tiles ") + ids + " of " + setName;
    }
};

// What the reader passes over in a tile set it keeps: the offset of its tiles, its terrain
// sets, properties not its own, and its tiles' properties, collision shapes, classes and
// probabilities.
void describeTileSetParts(LeftOutReading& reading, XML& set, const string& setName) {
    if (!reading.namesParts()) return;
    if (!set.getAttributeString("class", "").empty())
        reading.add("The class of " + setName, "classes of tile sets are not read");
    const string alignment = set.getAttributeString("objectalignment", "unspecified");
    if (alignment != "unspecified" && alignment != "bottomleft")
        reading.add("The object alignment " + quoted(alignment) + " of " + setName,
                    "tile objects are always placed by their bottom left corner");
    if (set.getAttributeString("tilerendersize", "tile") != "tile")
        reading.add("The render size " + quoted(set.getAttributeString("tilerendersize", "")) + " of " + setName,
                    "tiles are always drawn at their own size");
    bool offset = false, terrains = false;
    TileList properties, shapes, classes, probabilities, areas;
    if (set.nodeChild()) {
        do {
            const string child = elementName(set);
            if (child == "tileoffset")
                offset = offset || set.getAttributeInt("x", 0) != 0 || set.getAttributeInt("y", 0) != 0;
            terrains = terrains || child == "wangsets" || child == "terraintypes";
            if (child != "tile") continue;
            const string id = decimal(set.getAttributeInt("id", 0));
            if (!set.getAttributeString("class", "").empty() || !set.getAttributeString("type", "").empty()) classes.add(id);
            if (set.hasAttribute("probability")) probabilities.add(id);
            if (set.hasAttribute("x") || set.hasAttribute("y") || set.hasAttribute("width") || set.hasAttribute("height"))
                areas.add(id);
            if (!set.nodeChild()) continue;
            bool withProperties = false, withShapes = false;
            do {
                withProperties = withProperties || elementName(set) == "properties";
                withShapes = withShapes || elementName(set) == "objectgroup";
            } while (set.nodeNext());
            set.nodeParent();
            if (withProperties) properties.add(id);
            if (withShapes) shapes.add(id);
        } while (set.nodeNext());
        set.nodeParent();
    }
    if (offset) reading.add("The tile offset of " + setName, "offsets of tiles are not read");
    if (terrains) reading.add("The terrain sets of " + setName, "terrain sets are not read", true);
    reading.addForeignProperties(set, setName, "properties of a tile set other than the kit's own are not read");
    if (properties.count > 0) reading.add(properties.of("properties", setName), "properties of tiles are not read", true);
    if (shapes.count > 0)
        reading.add(shapes.of("collision shapes", setName), "collision shapes of tiles are not read", true);
    if (classes.count > 0) reading.add(classes.of("classes", setName), "classes of tiles are not read", true);
    if (probabilities.count > 0)
        reading.add(probabilities.of("probabilities", setName), "probabilities of tiles are not read", true);
    if (areas.count > 0)
        reading.add(areas.of("picture areas", setName), "a tile's picture is always taken whole", true);
}

// Whether the scene holds the tile set: by its first id, or for a collection any of its tiles.
bool tileSetLoaded(Scene& scene, XML& set, int firstGid) {
    if (scene.getTileSetType(firstGid) >= 0) return true;
    bool found = false;
    if (set.nodeChild()) {
        do {
            found = found || (elementName(set) == "tile" && scene.getTileSetType(firstGid + set.getAttributeInt("id", 0)) >= 0);
        } while (set.nodeNext());
        set.nodeParent();
    }
    return found;
}

// The tile set read from `set` (the map's element, or its TSX): its line when the reader leaves
// it out, else the lines of the collection tiles it skips.
void describeTileSetBody(LeftOutReading& reading, XML& set, TileSetSeen seen) {
    if (set.hasAttribute("name") && !set.getAttributeString("name", "").empty())
        seen.named = quoted(set.getAttributeString("name", ""));
    bool collection = false;
    string problem = tileSetProblem(set, collection);
    if (reading.loaded) {
        const bool present = tileSetLoaded(*reading.loaded, set, seen.firstGid);
        if (present) problem.clear();
        if (!present && problem.empty()) problem = "it could not be read";
    }
    if (!problem.empty()) {
        reading.add("Tile set " + seen.named, problem);
        return;
    }
    if (collection && set.nodeChild()) {
        do {
            if (elementName(set) == "tile") describeCollectionTile(reading, set, seen);
        } while (set.nodeNext());
        set.nodeParent();
    }
    describeTileSetParts(reading, set, "tile set " + seen.named);
}

}  // namespace

void describeTileSet(LeftOutReading& reading, XML& element) {
    TileSetSeen seen;
    seen.firstGid = element.getAttributeInt("firstgid", 0);
    seen.base = reading.directory;
    const string source = element.getAttributeString("source", "");
    seen.named = source.empty() ? "with firstgid " + decimal(seen.firstGid) : quoted(source);
    if (!element.hasAttribute("firstgid")) {
        reading.add("Tile set " + (source.empty() ? quoted(element.getAttributeString("name", "")) : quoted(source)),
                    "it has no firstgid");
        return;
    }
    if (source.empty()) {
        describeTileSetBody(reading, element, seen);
        return;
    }
    const string path = reading.pathOf(source, reading.directory);
    if (path.empty()) return;
    OpenDocument document(path, TILE_SET_DOCUMENT);
    XML* tsx = document.rootNamed("tileset");
    if (!tsx) {
        const bool present = reading.loaded && reading.loaded->getTileSetType(seen.firstGid) >= 0;
        if (!present) reading.add("Tile set " + quoted(source), "its file could not be read as a tile set");
        return;
    }
    kit().tool().fileGetDir(path, seen.base);
    describeTileSetBody(reading, *tsx, seen);
}

}  // namespace TmxLeftOut
