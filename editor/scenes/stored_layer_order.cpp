// A layer of a stored map moved under the map's object layers: the layer ids are renumbered,
// then the kit reads the map and writes it again in slot order.
#include "scenes/stored_layer_order.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include <algorithm>
#include <climits>
#include <cstdio>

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

// The reordered map loads under a name of its own while the map being edited stays open.
unsigned reorderCounter = 0;

// The ids alone would give the slots, but the text would still list the moved layer above the
// object layers: the kit's writer lists them in slot order. 0, or the first error met.
int storeInSlotOrder(int archiveId, const string& archivePath, const string& name, const unsigned char* text,
                     int length) {
    char scratch[48];
    std::snprintf(scratch, sizeof scratch, "__layer_order_%u.tmx", reorderCounter++);
    SceneMgr& scenes = Main::instance().sceneMgr();
    const int id = scenes.loadFromBuffer(text, length, scratch, archivePath, nullptr);
    Scene* scene = id > 0 ? scenes.get(id) : nullptr;
    if (!scene) {
        if (id > 0) scenes.close(id);
        return -1;
    }
    unsigned char* ordered = nullptr;
    int size = 0;
    const int written = scene->serializeToBuffer(ordered, size, name, name, archivePath, true);
    scenes.close(id);
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    int stored = -1;
    if (written == 0 && ordered && archive) {
        Archive::Block map;
        Main::instance().tool().szCopy(map.name, name.c_str(), sizeof map.name);
        Main::instance().tool().szCopy(map.type, "ZOV_XML", sizeof map.type);
        map.store = ABS_ZLIB;
        map.data = ordered;
        map.size = uint64_t(size);
        stored = archive->blockAdd(map);
    }
    CMem::free(ordered);
    return stored;
}

}  // namespace

int moveStoredLayerUnderObjectLayers(int archiveId, const string& archivePath, const string& name, int slot) {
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
        unsigned char* text = nullptr;
        int length = 0;
        const bool ordered = map->saveToBuffer(text, length) == 0 && text &&
                             storeInSlotOrder(archiveId, archivePath, name, text, length) == 0;
        CMem::free(text);
        result = ordered ? firstObjectLayer : -1;
    }
    documents.close(id);
    return result;
}
