// The map's groups of layers, which the kit's reader passes over with all they hold.
#include "scenes/tmx_left_out.h"

#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

using namespace Kestrova;

namespace {

// A document name of its own: by default the file's stem, which an open document may hold.
constexpr const char* MAP_DOCUMENT = "__left_out_map";

string elementName(XML& reader) {
    string name;
    reader.nodeGetName(name);
    return name;
}

// The names of the layers below the group under the cursor, nested groups' included, quoted
// and joined by ", ", and how many there are.
void collectLayerNames(XML& reader, string& names, int& count) {
    if (!reader.nodeChild()) return;
    do {
        const string element = elementName(reader);
        if (element == "group") {
            collectLayerNames(reader, names, count);
        } else if (element == "layer" || element == "imagelayer" || element == "objectgroup") {
            if (count++ > 0) names += ", ";
            names += '\'';
            names += reader.getAttributeString("name", "");
            names += '\'';
        }
    } while (reader.nodeNext());
    reader.nodeParent();
}

}  // namespace

string describeLeftOutTmxContent(const string& mapPath) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = documents.loadFromFile(mapPath, MAP_DOCUMENT);
    XML* map = id > 0 ? documents.get(id) : nullptr;
    string text;
    if (map && map->nodeFirst() && map->nodeChild()) {
        do {
            if (elementName(*map) != "group") continue;
            string layers;
            int count = 0;
            collectLayerNames(*map, layers, count);
            if (!text.empty()) text += "\n";
            text += "Group '" + map->getAttributeString("name", "") + "'" +
                    (count == 0 ? string() : (count == 1 ? " with its layer " : " with its layers ") + layers) +
                    " was left out: groups of layers are not read.";
        } while (map->nodeNext());
    }
    if (id > 0) documents.close(id);
    return text;
}
