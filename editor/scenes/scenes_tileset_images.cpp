// The pictures a Tiled tile set names: the sheet of the set and the picture of each tile.
#include <Kestrova/XML.h>

#include "scenes/ctrl_scenes.h"

using namespace Kestrova;

namespace {

bool isNamed(XML& reader, const char* wanted) {
    string name;
    return reader.nodeGetName(name) && name == wanted;
}

}  // namespace

bool CtrlScenes::forEachTileSetImage(XML* reader, const std::function<bool(XML&)>& visit) {
    if (!reader || !visit || !reader->nodePointTo(1, "tileset")) return false;
    if (!reader->nodeChild()) return true;
    do {
        if (isNamed(*reader, "image")) {
            if (!visit(*reader)) return false;
        } else if (isNamed(*reader, "tile") && reader->nodeChild()) {
            do {
                if (isNamed(*reader, "image") && !visit(*reader)) return false;
            } while (reader->nodeNext());
            reader->nodeParent();
        }
    } while (reader->nodeNext());
    return true;
}
