// The parts of a Tiled map the kit's reader passes over or drops: groups of layers, layers it
// cannot read, objects it drops or reads only in part, tile sets and single tiles it cannot
// load, and what the map itself holds that it does not read. Each reason follows the reader's
// own test; a scene the reader made settles what it really lacks.
#include "scenes/tmx_left_out.h"

#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "scenes/tmx_left_out_reading.h"

using namespace Kestrova;
using namespace TmxLeftOut;

namespace {

// A document name of its own: by default the file's stem, which an open document may hold.
constexpr const char* MAP_DOCUMENT = "__left_out_map";

// What the reader passes over in the map itself: its class, render order, parallax origin and
// properties not its own.
void describeMapParts(LeftOutReading& reading, XML& map) {
    if (!reading.namesParts()) return;
    if (!map.getAttributeString("class", "").empty()) reading.add("The class of the map", "classes of maps are not read");
    const string order = map.getAttributeString("renderorder", "right-down");
    if (order != "right-down")
        reading.add("The render order " + quoted(order) + " of the map", "tiles are always drawn right-down");
    if (map.getAttributeFloat("parallaxoriginx", 0.0f) != 0.0f || map.getAttributeFloat("parallaxoriginy", 0.0f) != 0.0f)
        reading.add("The parallax origin of the map", "parallax origins are not read");
    reading.addForeignProperties(map, "the map", "properties of a map other than the kit's own are not read");
}

}  // namespace

string describeLeftOutTmxDocument(XML& map, const string& directory, Scene* loaded, const vector<int>& heldImageOffsets) {
    LeftOutReading reading{directory, loaded, string(), {}, heldImageOffsets};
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

string describeLeftOutTmxContent(const string& mapPath, Scene* loaded, const vector<int>& heldImageOffsets) {
    OpenDocument document(mapPath, MAP_DOCUMENT);
    XML* map = document.rootNamed("map");
    if (!map) return string();
    string directory;
    Main::instance().tool().fileGetDir(mapPath, directory);
    return describeLeftOutTmxDocument(*map, directory, loaded, heldImageOffsets);
}
