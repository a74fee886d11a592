// A layer of a stored map moved under the map's object layers by renumbering the layer ids.
#include "scenes/stored_layer_order.h"

#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <algorithm>
#include <climits>

using namespace Kestrova;

namespace {

bool isLayerElement(const string& element) {
    return element == "layer" || element == "imagelayer" || element == "objectgroup" || element == "group";
}

// Calls `visit` (the element's name) with the cursor on each layer element of the map.
template <class Visit>
void forEachLayerElement(XML& map, Visit visit) {
    if (!map.nodePointTo(1, "map") || !map.nodeChild()) return;
    do {
        string element;
        if (map.nodeGetName(element) && isLayerElement(element)) visit(element);
    } while (map.nodeNext());
}

}  // namespace

int moveStoredLayerUnderObjectLayers(int archiveId, const string& name, int slot) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = documents.load(archiveId, name);
    XML* map = id > 0 ? documents.get(id) : nullptr;
    if (!map) {
        if (id > 0) documents.close(id);
        return -1;
    }
    int firstObjectLayer = INT_MAX;
    forEachLayerElement(*map, [&](const string& element) {
        const int layer = map->getAttributeInt("id", 0);
        if (element == "objectgroup" && layer > 0 && layer < slot) firstObjectLayer = std::min(firstObjectLayer, layer);
    });
    int result = slot;
    if (firstObjectLayer != INT_MAX) {
        forEachLayerElement(*map, [&](const string&) {
            const int layer = map->getAttributeInt("id", 0);
            if (layer == slot)
                map->setAttributeInt("id", firstObjectLayer);
            else if (layer >= firstObjectLayer && layer < slot)
                map->setAttributeInt("id", layer + 1);
        });
        result = map->save(archiveId, name) == 0 ? firstObjectLayer : -1;
    }
    documents.close(id);
    return result;
}
