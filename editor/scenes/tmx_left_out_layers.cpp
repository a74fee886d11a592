// The layers of a Tiled map that the kit's reader drops, with the reader's own tests, the groups
// it passes over with all they hold, and the parts of the layers it keeps that it does not read.
#include <Kestrova/Scene.h>
#include <Kestrova/XML.h>

#include <algorithm>

#include "scenes/tmx_left_out_reading.h"

using namespace Kestrova;

namespace TmxLeftOut {

namespace {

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

bool offsetHeld(const LeftOutReading& reading, XML& layer, eSceneLayerType type) {
    const int id = layer.getAttributeInt("id", 0);
    return type == SLT_IMAGE && std::find(reading.heldImageOffsets.begin(), reading.heldImageOffsets.end(), id) !=
                                    reading.heldImageOffsets.end();
}

// Why a layer's offset is not kept: the kit places an image layer's picture, but not farther off
// the map than it can place a picture.
string offsetLeftOutReason(eSceneLayerType type) {
    return type == SLT_IMAGE ? "it lies farther off the map than a picture can be placed"
                             : "offsets of layers are not read";
}

// What the reader passes over in a layer it keeps: its class, properties not its own, offset
// (unless its picture was placed there) and tint.
void describeLayerParts(LeftOutReading& reading, XML& layer, const string& layerName, eSceneLayerType type) {
    if (!reading.namesParts()) return;
    if (!layer.getAttributeString("class", "").empty())
        reading.add("The class of " + layerName, "classes of layers are not read");
    reading.addForeignProperties(layer, layerName, "properties of a layer other than the kit's own are not read");
    if ((layer.getAttributeFloat("offsetx", 0.0f) != 0.0f || layer.getAttributeFloat("offsety", 0.0f) != 0.0f) &&
        !offsetHeld(reading, layer, type))
        reading.add("The offset of " + layerName, offsetLeftOutReason(type));
    if (layer.hasAttribute("tintcolor")) reading.add("The tint colour of " + layerName, "tints of layers are not read");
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

}  // namespace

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
        describeLayerParts(reading, layer, called(layer, kind), type);
        if (type == SLT_OBJECT) describeObjects(reading, layer, layer.getAttributeString("name", ""));
        return;
    }
    string what = capitalized(called(layer, kind));
    if (type == SLT_OBJECT) {
        string objects;
        const int count = objectList(layer, objects);
        if (count > 0) what += (count == 1 ? " with its object " : " with its objects ") + objects;
    }
    reading.add(what, problem);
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

}  // namespace TmxLeftOut
