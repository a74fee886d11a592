// A tile set tried before it is stored: written with its pictures into a scratch archive that
// stands in for the open one, and loaded from there by a map that shows each of its tiles.
#include "scenes/tileset_load_back.h"

#include <Kestrova/XML.h>

#include "scenes/scene_load_back.h"

#include <string>

using namespace Kestrova;

namespace {

bool isNamed(XML& reader, const char* name) {
    string element;
    return reader.nodeGetName(element) && element == name;
}

// The local ids of the tiles of the document that show a picture: 0 for a sheet, else each
// `tile` with an `image`.
vector<int> tilesWithPictures(XML& tileSet) {
    vector<int> ids;
    if (!tileSet.nodePointTo(1, "tileset") || !tileSet.nodeChild()) return ids;
    do {
        if (isNamed(tileSet, "image")) {
            ids.push_back(0);
        } else if (isNamed(tileSet, "tile") && tileSet.hasAttribute("id")) {
            const int id = tileSet.getAttributeInt("id", 0);
            if (tileSet.nodeChild()) {
                do {
                    if (isNamed(tileSet, "image") && id >= 0) ids.push_back(id);
                } while (tileSet.nodeNext());
                tileSet.nodeParent();
            }
        }
    } while (tileSet.nodeNext());
    return ids;
}

// A map of one row that shows each tile of `ids` from the tile set stored as `name`.
string mapShowing(const vector<int>& ids, const string& archiveFile, const string& name) {
    const string width = std::to_string(ids.size()).c_str();
    string cells;
    for (const int id : ids) {
        if (!cells.empty()) cells += ",";
        cells += std::to_string(id + 1).c_str();
    }
    string map = "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"";
    map += width;
    map += "\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">\n <tileset firstgid=\"1\" source=\"kdc://";
    map += archiveFile + "/" + name;
    map += "\"/>\n <layer id=\"1\" name=\"tiles\" width=\"";
    map += width;
    map += "\" height=\"1\">\n  <data encoding=\"csv\">";
    map += cells;
    map += "</data>\n </layer>\n</map>\n";
    return map;
}

}  // namespace

int loadBackTileSet(XML& tileSet, const string& name, const string& archivePath, const string& archiveFile,
                    const std::function<int(int)>& store, string& reason) {
    reason.clear();
    // A document without pictures is no tile set the kit makes anything of: it is stored as text.
    const vector<int> tiles = tilesWithPictures(tileSet);
    if (tiles.empty()) return 0;
    // The pictures are read from disk as they are stored: one that cannot be read fails there.
    return loadBackInScratchArchive(mapShowing(tiles, archiveFile, name), archivePath, "tile-set-trial", store,
                                    "A picture or the tile set could not be stored to try it (the log says which).",
                                    reason);
}
