// The files of a Tiled map's tile sets looked for on disk before the map is imported.
#include "scenes/tmx_missing_picture.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "importers/tiled_file_names.h"

using namespace Kestrova;

namespace {

// Documents of their own names: by default both would take the file's stem, and a map and its
// tile set often share one ("desert.tmx", "desert.tsx"), so the second would not open.
constexpr const char* MAP_DOCUMENT = "__missing_picture_map";
constexpr const char* TILE_SET_DOCUMENT = "__missing_picture_tile_set";

Main& kit() { return Main::instance(); }

bool isNamed(XML& reader, const char* wanted) {
    string name;
    return reader.nodeGetName(name) && name == wanted;
}

// True when `source`, relative to `directory`, names a file on disk (or an archive, which is
// not looked at here); otherwise `missing` takes the source as written.
bool present(const string& directory, const string& source, string& missing) {
    if (source.empty() || source.find("kdc://") == 0) return true;
    string path;
    if (resolveRelativePath(directory, source, path) && kit().tool().fileExists(path)) return true;
    missing = source;
    return false;
}

// The pictures of the tileset element under the cursor: its own and its tiles'.
bool picturesPresent(XML& reader, const string& directory, string& missing) {
    if (!reader.nodeChild()) return true;
    bool found = true;
    do {
        if (isNamed(reader, "image")) {
            found = present(directory, reader.getAttributeString("source", ""), missing);
        } else if (isNamed(reader, "tile") && reader.nodeChild()) {
            do {
                if (isNamed(reader, "image")) found = present(directory, reader.getAttributeString("source", ""), missing);
            } while (found && reader.nodeNext());
            reader.nodeParent();
        }
    } while (found && reader.nodeNext());
    reader.nodeParent();
    return found;
}

// The pictures of a TSX file, relative to its own folder.
bool tileSetFilePresent(const string& tsxPath, string& missing) {
    const int id = kit().xmlMgr().loadFromFile(tsxPath, TILE_SET_DOCUMENT);
    XML* tsx = id > 0 ? kit().xmlMgr().get(id) : nullptr;
    string directory;
    kit().tool().fileGetDir(tsxPath, directory);
    // A TSX that does not read is the kit's reader's to report.
    const bool found = !tsx || !tsx->nodeFirst() || !isNamed(*tsx, "tileset") || picturesPresent(*tsx, directory, missing);
    if (id > 0) kit().xmlMgr().close(id);
    return found;
}

}  // namespace

string findMissingTileSetFile(const string& mapPath) {
    string missing;
    const int id = kit().xmlMgr().loadFromFile(mapPath, MAP_DOCUMENT);
    XML* map = id > 0 ? kit().xmlMgr().get(id) : nullptr;
    if (!map || !map->nodeFirst() || !map->nodeChild()) {
        if (id > 0) kit().xmlMgr().close(id);
        return missing;
    }
    string directory;
    kit().tool().fileGetDir(mapPath, directory);
    bool found = true;
    do {
        if (!isNamed(*map, "tileset")) continue;
        const string source = map->getAttributeString("source", "");
        if (source.empty()) {
            found = picturesPresent(*map, directory, missing);
        } else if (present(directory, source, missing) && source.find("kdc://") != 0) {
            string tsxPath;
            resolveRelativePath(directory, source, tsxPath);
            found = tileSetFilePresent(tsxPath, missing);
        } else {
            found = missing.empty();
        }
    } while (found && map->nodeNext());
    kit().xmlMgr().close(id);
    return missing;
}
