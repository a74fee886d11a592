// A layer of a stored map listed under the map's object layers, its id and every other layer's
// kept; then the kit reads the map and writes it again.
#include "scenes/stored_layer_order.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// Where each element inside the map element starts and ends in `text`, in the order listed:
// comments, processing instructions and quoted attribute values hold no element.
std::vector<std::pair<size_t, size_t>> mapChildSpans(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> spans;
    int depth = 0;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        const auto skipPast = [&](const char* end) {
            const size_t found = text.find(end, at);
            at = found == std::string::npos ? text.size() : found + std::strlen(end);
        };
        if (text.compare(at, 4, "<!--") == 0) { skipPast("-->"); continue; }
        if (text.compare(at, 9, "<![CDATA[") == 0) { skipPast("]]>"); continue; }
        if (text.compare(at, 2, "<?") == 0) { skipPast("?>"); continue; }
        if (text.compare(at, 2, "<!") == 0) { skipPast(">"); continue; }
        const size_t start = at;
        const bool closing = text.compare(at, 2, "</") == 0;
        char quote = 0;
        for (++at; at < text.size() && (quote || text[at] != '>'); ++at)
            if (quote ? text[at] == quote : text[at] == '"' || text[at] == '\'')
                quote = quote ? 0 : text[at];
        if (at >= text.size()) break;
        const bool empty = text[at - 1] == '/';
        ++at;
        if (closing) {
            if (--depth == 1 && !spans.empty()) spans.back().second = at;
        } else {
            if (depth == 1) spans.emplace_back(start, at);
            if (!empty) ++depth;
        }
    }
    return spans;
}

// The text of the map with its `moved`th layer element (counted from 0 among the layer
// elements, as forEachLayerElement visits them) listed just before its `before`th: a map lists
// its layers in the order they are drawn. Empty when the text does not show those elements.
std::string listedBefore(const std::string& text, XML& map, int moved, int before) {
    std::vector<bool> layerChild;
    if (map.nodePointTo(1, "map") && map.nodeChild()) {
        do {
            string element;
            layerChild.push_back(map.nodeGetName(element) && isLayerElement(element));
        } while (map.nodeNext());
    }
    const std::vector<std::pair<size_t, size_t>> children = mapChildSpans(text);
    if (children.size() != layerChild.size()) return std::string();
    std::vector<std::pair<size_t, size_t>> layers;
    for (size_t i = 0; i < children.size(); ++i)
        if (layerChild[i]) layers.push_back(children[i]);
    if (moved < 0 || before < 0 || size_t(std::max(moved, before)) >= layers.size()) return std::string();
    const auto [from, to] = layers[size_t(moved)];
    const size_t target = layers[size_t(before)].first;
    std::string element = text.substr(from, to - from);
    std::string reordered = text;
    reordered.erase(from, to - from);
    reordered.insert(target < from ? target : target - (to - from), element);
    return reordered;
}

// The reordered map loads under a name of its own while the map being edited stays open.
unsigned reorderCounter = 0;

// The kit reads the reordered text and writes it again, as a game will read it: the ids give the
// slots, the order of the text the drawing. 0, or the first error met.
int storeListedOrder(int archiveId, const string& archivePath, const string& name, const unsigned char* text,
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

int listStoredLayerUnderObjectLayers(int archiveId, const string& archivePath, const string& name, int slot) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = documents.load(archiveId, name);
    XML* map = id > 0 ? documents.get(id) : nullptr;
    if (!map) {
        if (id > 0) documents.close(id);
        return -1;
    }
    int listed = 0, movedAt = -1, objectLayerAt = -1;
    forEachLayerElement(*map, [&](const string& element) {
        if (map->getAttributeInt("id", 0) == slot) movedAt = listed;
        if (element == "objectgroup" && objectLayerAt < 0) objectLayerAt = listed;
        ++listed;
    });
    int result = 0;
    if (movedAt >= 0 && objectLayerAt >= 0 && objectLayerAt < movedAt) {
        unsigned char* text = nullptr;
        int length = 0;
        // Only the place in the text changes: games, objects and scripts find a layer by its id.
        const std::string reordered =
            map->saveToBuffer(text, length) == 0 && text
                ? listedBefore(std::string(reinterpret_cast<const char*>(text), size_t(length)), *map, movedAt,
                               objectLayerAt)
                : std::string();
        CMem::free(text);
        result = !reordered.empty() && storeListedOrder(archiveId, archivePath, name,
                                                        reinterpret_cast<const unsigned char*>(reordered.data()),
                                                        int(reordered.size())) == 0
                     ? 0
                     : -1;
    }
    documents.close(id);
    return result;
}
