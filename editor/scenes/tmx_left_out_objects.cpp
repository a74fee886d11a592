// The objects of a Tiled map's object layers that the kit's reader drops or keeps only in part:
// the reader's own tests of templates, geometry and ids, the cells of the layer's grid an object
// may span, and the text and property values it passes over.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "scenes/tmx_left_out_reading.h"

using namespace Kestrova;

namespace TmxLeftOut {

namespace {

constexpr const char* TEMPLATE_DOCUMENT = "__left_out_template";

// What the reader passes over in an object it keeps: its text, and the members of its class
// properties, written inside their element.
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
                // A value of several lines, written as the element's text, is read.
                if (elementName(object) != "property" || object.hasAttribute("value") || !object.nodeChild())
                    continue;
                object.nodeParent();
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
    Tool& tool = Main::instance().tool();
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

// Why a layer with a grid of `cellSize` cannot file the object under the cursor, its box turned
// by its rotation, or empty.
string gridProblem(XML& object, int cellSize) {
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
    // A box ending on a cell's edge does not reach into the next cell; a cell beyond what a
    // 32-bit index holds is none the grid has.
    const auto cells = [cellSize](double low, double high, double& count) {
        const double last = high > low ? std::nextafter(high, low) : high;
        const double first = std::floor(low / cellSize), end = std::floor(last / cellSize);
        if (!(first >= double(INT32_MIN) && end <= double(INT32_MAX))) return false;
        count = end - first + 1.0;
        return true;
    };
    double across = 0.0, down = 0.0;
    if (!cells(minX, maxX, across) || !cells(minY, maxY, down))
        return "it lies beyond the cells its layer's grid can number";
    if (across > double(MOST_GRID_CELLS) || down > std::floor(double(MOST_GRID_CELLS) / across))
        return "it spans more than " + decimal(int(MOST_GRID_CELLS)) + " cells of its layer's grid of " +
               decimal(cellSize) + " pixels";
    return string();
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
    if (problem.empty()) problem = gridProblem(object, cellSize);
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

}  // namespace

int objectList(XML& layer, string& list) {
    int count = 0;
    if (!layer.nodeChild()) return count;
    do {
        if (elementName(layer) != "object") continue;
        append(list, listed(layer));
        ++count;
    } while (layer.nodeNext());
    layer.nodeParent();
    return count;
}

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
        if (!reading.namesParts()) continue;
        if (parts.text) reading.add("The text of " + object, "text objects are not read");
        if (parts.unreadCount > 0)
            reading.add((parts.unreadCount == 1 ? "The value of property " : "The values of properties ") +
                            parts.unreadValues + " of " + object,
                        "the members of a class property are not read", parts.unreadCount > 1);
    } while (layer.nodeNext());
    layer.nodeParent();
}

}  // namespace TmxLeftOut
