// Naming a stored block's kind in the user's words.
#include "tabs/stored_block_kind.h"

#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <climits>
#include <cstring>

#include "archive/entry_load.h"

using namespace Kestrova;

namespace {

const char* const XML_TYPE = "ZOV_XML";
// The document is parsed under a name of its own: a tab may hold one open by the block's name.
const char* const SCRATCH_NAME = "__stored_block_kind";

struct KindWord {
    const char* type;
    const char* word;
};

constexpr KindWord KIND_WORDS[] = {
    {"ZOV_IMAGE", "image"},   {"ZOV_SPRITE", "sprite"},     {"ZOV_CURSOR", "cursor"},     {"ZOV_TILE", "tile"},
    {"ZOV_FONT", "font"},     {"ZOV_GUIPANEL", "panel"},    {"ZOV_GUIWIDGET", "widget"},  {"ZOV_PARTICLE", "effect"},
    {"ZOV_AUDIOTRACK", "sound"}, {"ZOV_VIDEO", "video"},    {"ZOV_FILE", "file"},
};

// "map", "tile set" or "template" by the document's root element; "XML" otherwise.
string documentKind(Archive& archive, unsigned index) {
    Archive::Block block;
    block.data = nullptr;
    if (loadEntryAt(archive, index, block) != 0) return "XML";
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = block.size > 0 && block.size <= INT_MAX
                       ? documents.loadFromBuffer(block.data, static_cast<int>(block.size), SCRATCH_NAME)
                       : 0;
    archive.blockFree(block);
    string root;
    if (XML* xml = id > 0 ? documents.get(id) : nullptr)
        if (xml->nodeFirst()) xml->nodeGetName(root);
    if (id > 0) documents.close(id);
    if (root == "map") return "map";
    if (root == "tileset") return "tile set";
    if (root == "template") return "template";
    return "XML";
}

}  // namespace

string storedBlockKind(Archive& archive, unsigned index) {
    Archive::Block entry;
    entry.data = nullptr;
    if (archive.blockAt(index, entry) != 0) return string();
    entry.type[sizeof entry.type - 1] = '\0';
    if (std::strcmp(entry.type, XML_TYPE) == 0) return documentKind(archive, index);
    for (const KindWord& kind : KIND_WORDS)
        if (std::strcmp(entry.type, kind.type) == 0) return kind.word;
    return entry.type;
}
