// The parts of a Tiled map the kit's reader passes over or drops: groups of layers, layers it
// cannot read, objects it drops or reads only in part, tile sets and single tiles it cannot
// load. Each reason follows the reader's own test; a scene the reader made settles what it
// really lacks.
#include "scenes/tmx_left_out.h"

#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "importers/tiled_file_names.h"

using namespace Kestrova;

namespace {

// Document names of their own: by default the file's stem, which an open document may hold,
// and a map and its tile set often share one.
constexpr const char* MAP_DOCUMENT = "__left_out_map";
constexpr const char* TILE_SET_DOCUMENT = "__left_out_tile_set";
constexpr const char* TEMPLATE_DOCUMENT = "__left_out_template";

Main& kit() { return Main::instance(); }

string elementName(XML& reader) {
    string name;
    reader.nodeGetName(name);
    return name;
}

string decimal(int value) {
    string text;
    kit().tool().intToStrDec(value, text);
    return text;
}

string quoted(const string& text) { return "'" + text + "'"; }

string capitalized(string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

// "forest" for "art/forest.tsx": the file name up to its first dot, as the reader matches a
// template's tile set to the map's.
string fileStemOf(const string& path) {
    const size_t slash = path.find_last_of("/\\");
    string name = slash == string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot != string::npos) name.resize(dot);
    return name;
}

// "Tile layer 'ground'", "Object 7" when the element has no name, or "Tile layer without a
// name or an id".
string called(XML& reader, const string& kind) {
    const string name = reader.getAttributeString("name", "");
    if (!name.empty()) return kind + " " + quoted(name);
    if (reader.hasAttribute("id")) return kind + " " + decimal(reader.getAttributeInt("id", 0));
    return kind + " without a name or an id";
}

// How an element is listed among others: its quoted name, or "id 7".
string listed(XML& reader) {
    const string name = reader.getAttributeString("name", "");
    if (!name.empty()) return quoted(name);
    return reader.hasAttribute("id") ? "id " + decimal(reader.getAttributeInt("id", 0)) : string("one without an id");
}

void append(string& list, const string& item) {
    if (!list.empty()) list += ", ";
    list += item;
}

// The properties of the element under the cursor that are not the kit's own (those named
// "zovscn_..."), quoted in a list, and how many there are.
int foreignProperties(XML& owner, string& list) {
    int count = 0;
    if (!owner.nodeChild()) return count;
    do {
        if (elementName(owner) != "properties" || !owner.nodeChild()) continue;
        do {
            const string name = owner.getAttributeString("name", "");
            if (elementName(owner) != "property" || name.rfind("zovscn_", 0) == 0) continue;
            ++count;
            append(list, quoted(name));
        } while (owner.nodeNext());
        owner.nodeParent();
    } while (owner.nodeNext());
    owner.nodeParent();
    return count;
}

// An open XML file of its own, closed when it goes; null when it cannot be read.
class OpenDocument {
public:
    OpenDocument(const string& path, const char* name) : id(kit().xmlMgr().loadFromFile(path, name)) {}
    ~OpenDocument() {
        if (id > 0) kit().xmlMgr().close(id);
    }
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;
    // The document with its cursor on the root element named `root`, or null.
    XML* rootNamed(const char* root) {
        XML* document = id > 0 ? kit().xmlMgr().get(id) : nullptr;
        return document && document->nodeFirst() && elementName(*document) == root ? document : nullptr;
    }

private:
    int id;
};

struct LeftOutReading {
    string directory;
    Scene* loaded;
    string text;
    // The file stems of the tile sets the map names by source: those a template may use.
    vector<string> tileSetStems;

    void add(const string& what, const string& why, bool many = false) {
        if (!text.empty()) text += "\n";
        text += what + (many ? " were" : " was") + " left out: " + why + ".";
    }

    // "Properties 'a', 'b' of <owner> were left out: ..." for the element under the cursor.
    void addForeignProperties(XML& owner, const string& ownerName, const string& why) {
        string list;
        const int count = foreignProperties(owner, list);
        if (count > 0) add((count == 1 ? "Property " : "Properties ") + list + " of " + ownerName, why, count > 1);
    }

    // The file a reference of the map names, or empty for a reference into an archive.
    string pathOf(const string& reference, const string& base) const {
        string path;
        if (reference.find("kdc://") == 0 || !resolveRelativePath(base, reference, path)) return string();
        return path;
    }
    bool missingFile(const string& reference, const string& base) const {
        const string path = pathOf(reference, base);
        return !path.empty() && !kit().tool().fileExists(path);
    }
};

// Why the reader refuses any layer element under the cursor, or empty.
string identityProblem(XML& reader) {
    if (!reader.hasAttribute("id")) return "it has no id";
    if (!reader.hasAttribute("name")) return "it has no name attribute";
    if (reader.getAttributeInt("id", 0) <= 0) return "its id is not above 0";
    return string();
}

// Why the reader drops the `data` element under the cursor, or empty.
string tileDataProblem(XML& data) {
    bool chunked = false, tileElements = false;
    if (data.nodeChild()) {
        do {
            const string child = elementName(data);
            chunked = chunked || child == "chunk";
            tileElements = tileElements || child == "tile";
        } while (data.nodeNext());
        data.nodeParent();
    }
    if (chunked) return "its tiles are kept in the chunks of an infinite map, which are not read";
    const string encoding = data.getAttributeString("encoding", "");
    if (encoding.empty())
        return tileElements ? "its tiles are written as XML elements, which are not read" : "its tile data has no encoding";
    if (encoding != "csv" && encoding != "base64") return "its tile encoding " + quoted(encoding) + " is not read";
    string cells;
    if (!data.getText(cells) || cells.empty()) return "its tile data is empty";
    const string compression = data.getAttributeString("compression", "");
    if (encoding == "base64" && !compression.empty() && compression != "zlib")
        return "its tiles are compressed with " + quoted(compression) + ", which is not read";
    return string();
}

string tileLayerProblem(XML& layer) {
    string problem = identityProblem(layer);
    if (!problem.empty()) return problem;
    if (layer.getAttributeInt("width", 1) <= 0 || layer.getAttributeInt("height", 1) <= 0) return "its size is not valid";
    // A layer with no data among other children is read as an empty one.
    if (!layer.nodeChild()) return "it holds no tile data";
    do {
        if (elementName(layer) == "data" && problem.empty()) problem = tileDataProblem(layer);
    } while (layer.nodeNext());
    layer.nodeParent();
    return problem;
}

string imageLayerProblem(LeftOutReading& reading, XML& layer) {
    string problem = identityProblem(layer);
    if (!problem.empty()) return problem;
    // As the reader does, the last picture with a source decides.
    string source;
    bool hasPicture = false, embedded = false;
    if (layer.nodeChild()) {
        do {
            if (elementName(layer) != "image") continue;
            embedded = embedded || !layer.hasAttribute("source");
            if (layer.hasAttribute("source")) {
                hasPicture = true;
                source = layer.getAttributeString("source", "");
            }
        } while (layer.nodeNext());
        layer.nodeParent();
    }
    if (!hasPicture) return embedded ? "its picture is held inside the file, which is not read" : "it has no picture";
    if (reading.missingFile(source, reading.directory)) return "its picture " + quoted(source) + " is missing";
    return string();
}

// What the reader passes over in an object it keeps: its text, and the values of properties
// written inside their element (several lines of text, or the members of a class).
struct ObjectParts {
    bool text = false;
    string unreadValues;
    int unreadCount = 0;

    // The children of the `object` element under the cursor.
    void scan(XML& object) {
        if (!object.nodeChild()) return;
        do {
            const string child = elementName(object);
            text = text || child == "text";
            if (child != "properties" || !object.nodeChild()) continue;
            do {
                if (elementName(object) != "property" || object.hasAttribute("value")) continue;
                string inner;
                bool held = object.getText(inner) && !inner.empty();
                if (!held && object.nodeChild()) {
                    held = true;
                    object.nodeParent();
                }
                if (!held) continue;
                append(unreadValues, quoted(object.getAttributeString("name", "")));
                ++unreadCount;
            } while (object.nodeNext());
            object.nodeParent();
        } while (object.nodeNext());
        object.nodeParent();
    }
};

// Why the reader drops the object's template, or empty; what the template's object holds that
// the reader passes over goes to `parts`.
string templateProblem(LeftOutReading& reading, const string& reference, ObjectParts& parts) {
    const string path = reading.pathOf(reference, reading.directory);
    if (path.empty()) return string();
    OpenDocument document(path, TEMPLATE_DOCUMENT);
    XML* tx = document.rootNamed("template");
    if (!tx) return "its template " + quoted(reference) + " could not be read";
    bool tileSetSeen = false, objectSeen = false;
    if (tx->nodeChild()) {
        do {
            const string child = elementName(*tx);
            if (child == "tileset") {
                if (objectSeen || tileSetSeen) return "its template " + quoted(reference) + " could not be read";
                tileSetSeen = true;
                const string source = tx->getAttributeString("source", "");
                if (source.empty())
                    return "its template " + quoted(reference) + " holds a tile set of its own, which is not read";
                if (!tx->hasAttribute("firstgid")) return "its template " + quoted(reference) + " could not be read";
                bool used = false;
                for (const string& stem : reading.tileSetStems) used = used || stem == fileStemOf(source);
                if (!used)
                    return "its template " + quoted(reference) + " needs the tile set " + quoted(source) +
                           ", which the map does not use";
            } else if (child == "object") {
                if (objectSeen) return "its template " + quoted(reference) + " could not be read";
                objectSeen = true;
                parts.scan(*tx);
            }
        } while (tx->nodeNext());
    }
    return objectSeen ? string() : "its template " + quoted(reference) + " holds no object";
}

bool finiteAttribute(XML& reader, const char* name) {
    return !reader.hasAttribute(name) || std::isfinite(reader.getAttributeFloat(name, 0.0f));
}

// "x,y x,y ...": every pair two finite numbers, each widening `box` (min x, min y, max x,
// max y) when given.
bool pointsReadable(const string& text, float* box = nullptr) {
    Tool& tool = kit().tool();
    vector<string> pairs;
    tool.strTovStr(text, " ", pairs);
    for (const string& pair : pairs) {
        if (pair.empty()) continue;
        const size_t comma = pair.find(',');
        float x = 0.0f, y = 0.0f;
        if (comma == string::npos || !tool.strToFloat(pair.substr(0, comma), x) ||
            !tool.strToFloat(pair.substr(comma + 1), y) || !std::isfinite(x) || !std::isfinite(y))
            return false;
        if (!box) continue;
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    }
    return true;
}

// The most grid cells an object of an object layer may span; a larger one is dropped.
constexpr int64_t MOST_GRID_CELLS = 256;

// The cell size of the object layer's grid under the cursor: its own property, else 64.
int gridCellSize(XML& layer) {
    int size = 64;
    if (!layer.nodeChild()) return size;
    do {
        if (elementName(layer) != "properties" || !layer.nodeChild()) continue;
        do {
            if (elementName(layer) == "property" && layer.getAttributeString("name", "") == "zovscn_spatialgridcellsize" &&
                layer.getAttributeInt("value", 0) > 0)
                size = layer.getAttributeInt("value", 0);
        } while (layer.nodeNext());
        layer.nodeParent();
    } while (layer.nodeNext());
    layer.nodeParent();
    return size;
}

// Whether the box of the object under the cursor, turned by its rotation, spans more cells
// of a grid of `cellSize` than a layer files.
bool spansTooManyCells(XML& object, int cellSize) {
    const float x = object.getAttributeFloat("x", 0.0f), y = object.getAttributeFloat("y", 0.0f);
    const float width = object.getAttributeFloat("width", 0.0f), height = object.getAttributeFloat("height", 0.0f);
    // A tile object stands on its y; any other hangs from it.
    const float top = object.hasAttribute("gid") ? -height : 0.0f;
    float corners[4][2] = {{0.0f, top}, {width, top}, {width, top + height}, {0.0f, top + height}};
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool points = false;
    if (object.nodeChild()) {
        do {
            const string child = elementName(object);
            if ((child == "polygon" || child == "polyline") && pointsReadable(object.getAttributeString("points", ""), box))
                points = true;
        } while (object.nodeNext());
        object.nodeParent();
    }
    if (points) {
        const float pointCorners[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
        std::copy(&pointCorners[0][0], &pointCorners[0][0] + 8, &corners[0][0]);
    }
    const double turn = double(object.getAttributeFloat("rotation", 0.0f)) * 3.14159265358979323846 / 180.0;
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const auto& corner : corners) {
        const double cx = x + corner[0] * std::cos(turn) - corner[1] * std::sin(turn);
        const double cy = y + corner[0] * std::sin(turn) + corner[1] * std::cos(turn);
        minX = std::min(minX, cx);
        minY = std::min(minY, cy);
        maxX = std::max(maxX, cx);
        maxY = std::max(maxY, cy);
    }
    // A box ending on a cell's edge does not reach into the next cell.
    const auto cells = [cellSize](double low, double high) {
        const double last = high > low ? std::nextafter(high, low) : high;
        return int64_t(std::floor(last / cellSize)) - int64_t(std::floor(low / cellSize)) + 1;
    };
    const int64_t across = cells(minX, maxX), down = cells(minY, maxY);
    return across > MOST_GRID_CELLS || down > MOST_GRID_CELLS / across;
}

// Why the reader drops the object under the cursor, or empty; what it would keep of it only
// in part goes to `parts`.
string objectProblem(LeftOutReading& reading, XML& object, int cellSize, ObjectParts& parts) {
    string problem;
    if (object.hasAttribute("template"))
        problem = templateProblem(reading, object.getAttributeString("template", ""), parts);
    parts.scan(object);
    if (problem.empty()) {
        for (const char* name : {"x", "y", "width", "height", "rotation"})
            if (!finiteAttribute(object, name)) problem = "its place or size is not a finite number";
        if (object.getAttributeFloat("width", 0.0f) < 0.0f || object.getAttributeFloat("height", 0.0f) < 0.0f)
            problem = "its size is below 0";
    }
    if (problem.empty() && spansTooManyCells(object, cellSize))
        problem = "it spans more than " + decimal(int(MOST_GRID_CELLS)) + " cells of its layer's grid of " +
                  decimal(cellSize) + " pixels";
    if (object.nodeChild()) {
        do {
            const string child = elementName(object);
            if ((child == "polygon" || child == "polyline") && problem.empty() &&
                !pointsReadable(object.getAttributeString("points", "")))
                problem = "its points could not be read";
        } while (object.nodeNext());
        object.nodeParent();
    }
    return problem;
}

// The objects of the object layer under cursor, named in a list.
string objectList(XML& layer) {
    string list;
    if (!layer.nodeChild()) return list;
    do {
        if (elementName(layer) == "object") append(list, listed(layer));
    } while (layer.nodeNext());
    layer.nodeParent();
    return list;
}

// The objects of an object layer the reader keeps: those it dropped, and the text of those it
// kept.
void describeObjects(LeftOutReading& reading, XML& layer, const string& layerName) {
    SceneLayerObject* kept = reading.loaded ? reading.loaded->accessLayerObject(layer.getAttributeInt("id", 0)) : nullptr;
    // The ids of the objects the layer took so far: a later object of the same id is refused.
    std::set<int> taken;
    const int cellSize = gridCellSize(layer);
    if (!layer.nodeChild()) return;
    do {
        if (elementName(layer) != "object") continue;
        ObjectParts parts;
        string problem = objectProblem(reading, layer, cellSize, parts);
        const int id = layer.getAttributeInt("id", 0);
        const bool repeated = id > 0 && taken.count(id) > 0;
        if (problem.empty() && id < 0) problem = "its id is below 0";
        if (problem.empty() && repeated) problem = "an earlier object of the layer has its id";
        if (kept && id > 0 && !repeated) {
            const bool present = kept->getObjectByID(id) != nullptr;
            if (present) problem.clear();
            if (!present && problem.empty()) problem = "it could not be read";
        }
        if (problem.empty() && id > 0) taken.insert(id);
        const string object = called(layer, "object") + " in layer " + quoted(layerName);
        if (!problem.empty()) {
            reading.add(capitalized(object), problem);
            continue;
        }
        if (parts.text) reading.add("The text of " + object, "text objects are not read");
        if (parts.unreadCount > 0)
            reading.add((parts.unreadCount == 1 ? "The value of property " : "The values of properties ") +
                            parts.unreadValues + " of " + object,
                        "values written inside a property element are not read", parts.unreadCount > 1);
    } while (layer.nodeNext());
    layer.nodeParent();
}

// What the reader passes over in a layer it keeps: its class, properties not its own, offset
// and tint.
void describeLayerParts(LeftOutReading& reading, XML& layer, const string& layerName) {
    if (!layer.getAttributeString("class", "").empty())
        reading.add("The class of " + layerName, "classes of layers are not read");
    reading.addForeignProperties(layer, layerName, "properties of a layer other than the kit's own are not read");
    if (layer.getAttributeFloat("offsetx", 0.0f) != 0.0f || layer.getAttributeFloat("offsety", 0.0f) != 0.0f)
        reading.add("The offset of " + layerName, "offsets of layers are not read");
    if (layer.hasAttribute("tintcolor")) reading.add("The tint colour of " + layerName, "tints of layers are not read");
}

// One layer element of the map (not a group): a line when the reader leaves it out, else the
// lines of its objects.
void describeLayer(LeftOutReading& reading, XML& layer, const string& element) {
    string problem;
    string kind;
    eSceneLayerType type = SLT_NONE;
    if (element == "layer") {
        problem = tileLayerProblem(layer);
        kind = "tile layer";
        type = SLT_TILE;
    } else if (element == "imagelayer") {
        problem = imageLayerProblem(reading, layer);
        kind = "image layer";
        type = SLT_IMAGE;
    } else {
        problem = identityProblem(layer);
        kind = "object layer";
        type = SLT_OBJECT;
    }
    if (reading.loaded) {
        const int id = layer.getAttributeInt("id", 0);
        const bool present = id > 0 && reading.loaded->getLayerType(id) == type;
        if (present) problem.clear();
        if (!present && problem.empty()) problem = "it could not be read";
    }
    if (problem.empty()) {
        describeLayerParts(reading, layer, called(layer, kind));
        if (type == SLT_OBJECT) describeObjects(reading, layer, layer.getAttributeString("name", ""));
        return;
    }
    string what = capitalized(called(layer, kind));
    if (type == SLT_OBJECT) {
        const string objects = objectList(layer);
        if (!objects.empty()) what += " with its objects " + objects;
    }
    reading.add(what, problem);
}

// The layers below the group under the cursor, nested groups' included, and the objects of
// its object layers, each in a list.
void collectGroupContent(XML& reader, string& layers, int& layerCount, string& objects, int& objectCount) {
    if (!reader.nodeChild()) return;
    do {
        const string element = elementName(reader);
        if (element == "group") {
            collectGroupContent(reader, layers, layerCount, objects, objectCount);
        } else if (element == "layer" || element == "imagelayer" || element == "objectgroup") {
            ++layerCount;
            append(layers, quoted(reader.getAttributeString("name", "")));
            if (element == "objectgroup" && reader.nodeChild()) {
                do {
                    if (elementName(reader) != "object") continue;
                    ++objectCount;
                    append(objects, listed(reader));
                } while (reader.nodeNext());
                reader.nodeParent();
            }
        }
    } while (reader.nodeNext());
    reader.nodeParent();
}

void describeGroup(LeftOutReading& reading, XML& group) {
    string layers, objects;
    int layerCount = 0, objectCount = 0;
    collectGroupContent(group, layers, layerCount, objects, objectCount);
    string what = "Group " + quoted(group.getAttributeString("name", ""));
    if (layerCount > 0) what += (layerCount == 1 ? " with its layer " : " with its layers ") + layers;
    if (objectCount > 0) what += (objectCount == 1 ? " and its object " : " and their objects ") + objects;
    reading.add(what, "groups of layers are not read");
}

// A tile set of the map as the reader meets it: the `tileset` element, or the root of its TSX.
struct TileSetSeen {
    // How lines name it: "'Desert'", its file, or "with firstgid 5".
    string named;
    int firstGid = 0;
    // Where its pictures are looked for.
    string base;
};

// The tile of a collection under the cursor: a line when the reader does not load its picture.
// `pictureNames` holds the names, without folder and extension, of the pictures of the tiles
// loaded so far: the reader names each tile after its picture, and a second of a name fails.
void describeCollectionTile(LeftOutReading& reading, XML& tile, const TileSetSeen& set, std::set<string>& pictureNames) {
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
        string pictureName;
        kit().tool().fileGetName(source, pictureName);
        if (problem.empty() && pictureNames.count(pictureName) > 0)
            problem = "an earlier tile of the set has a picture of the same name";
        if (reading.loaded) {
            const bool present = reading.loaded->getTileResourceID(set.firstGid + id) > 0;
            if (present) problem.clear();
            if (!present && problem.empty()) problem = "its picture " + quoted(source) + " could not be loaded";
        }
        if (problem.empty())
            pictureNames.insert(pictureName);
        else
            reading.add("Tile " + decimal(id) + " of tile set " + set.named, problem);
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
    std::set<string> pictureNames;
    if (collection && set.nodeChild()) {
        do {
            if (elementName(set) == "tile") describeCollectionTile(reading, set, seen, pictureNames);
        } while (set.nodeNext());
        set.nodeParent();
    }
    describeTileSetParts(reading, set, "tile set " + seen.named);
}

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

// What the reader passes over in the map itself: its class, render order, parallax origin and
// properties not its own.
void describeMapParts(LeftOutReading& reading, XML& map) {
    if (!map.getAttributeString("class", "").empty()) reading.add("The class of the map", "classes of maps are not read");
    const string order = map.getAttributeString("renderorder", "right-down");
    if (order != "right-down")
        reading.add("The render order " + quoted(order) + " of the map", "tiles are always drawn right-down");
    if (map.getAttributeFloat("parallaxoriginx", 0.0f) != 0.0f || map.getAttributeFloat("parallaxoriginy", 0.0f) != 0.0f)
        reading.add("The parallax origin of the map", "parallax origins are not read");
    reading.addForeignProperties(map, "the map", "properties of a map other than the kit's own are not read");
}

}  // namespace

string describeLeftOutTmxDocument(XML& map, const string& directory, Scene* loaded) {
    LeftOutReading reading{directory, loaded, string(), {}};
    if (map.nodeChild()) {
        do {
            if (elementName(map) == "tileset" && map.hasAttribute("source"))
                reading.tileSetStems.push_back(fileStemOf(map.getAttributeString("source", "")));
        } while (map.nodeNext());
        map.nodeParent();
    }
    if (map.nodeChild()) {
        do {
            const string element = elementName(map);
            if (element == "group")
                describeGroup(reading, map);
            else if (element == "tileset")
                describeTileSet(reading, map);
            else if (element == "layer" || element == "imagelayer" || element == "objectgroup")
                describeLayer(reading, map, element);
        } while (map.nodeNext());
        map.nodeParent();
    }
    describeMapParts(reading, map);
    return reading.text;
}

string describeLeftOutTmxContent(const string& mapPath, Scene* loaded) {
    OpenDocument document(mapPath, MAP_DOCUMENT);
    XML* map = document.rootNamed("map");
    if (!map) return string();
    string directory;
    kit().tool().fileGetDir(mapPath, directory);
    return describeLeftOutTmxDocument(*map, directory, loaded);
}
