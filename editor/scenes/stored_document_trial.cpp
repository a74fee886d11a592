// A map, tile set or template text tried in a scratch archive before it is stored.
#include "scenes/stored_document_trial.h"

#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include <climits>
#include <cstring>

#include "archive/archive_blocks_io.h"
#include "archive/archives_beside.h"
#include "scene/scratch_archive.h"
#include "scenes/scene_load_back.h"
#include "scenes/tileset_load_back.h"
#include "shell/stored_level_guard.h"

using namespace Kestrova;

namespace {

const char* const READER_NAME = "__stored_document_trial.xml";
const char* const MAP_NAME = "__stored_template_trial.tmx";

Main& kit() { return Main::instance(); }

// What the kit makes of a document with the root `root`, as the user calls it; null for a root
// no map reads.
const char* levelKind(const string& root) {
    if (root == "map") return "map";
    if (root == "tileset") return "tile set";
    if (root == "template") return "template";
    return nullptr;
}

// The source of the template's tile set; empty when it names none.
string templateTileSet(XML& document) {
    string source, element;
    if (!document.nodePointTo(1, "template") || !document.nodeChild()) return source;
    do {
        if (document.nodeGetName(element) && element == "tileset") source = document.getAttributeString("source", "");
    } while (source.empty() && document.nodeNext());
    return source;
}

// A map of one object placed from the template stored as `name` in the archive the map is read
// from. The kit takes a template's tile from the map's tile set of the same file, so the map names
// the template's tile set as a map that uses the template does. Empty when it cannot be made.
string mapPlacing(XML& document, const string& name) {
    const string tileSet = templateTileSet(document);
    static const char SKELETON[] =
        "<map version=\"1.10\" orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" "
        "tileheight=\"16\"/>";
    XMLMgr& documents = kit().xmlMgr();
    const int mapId = documents.loadFromBuffer(SKELETON, int(sizeof SKELETON - 1), MAP_NAME);
    XML* map = mapId > 0 ? documents.get(mapId) : nullptr;
    bool made = map && map->nodeFirst();
    if (made && !tileSet.empty())
        made = map->nodeCreate("tileset") && map->setAttributeInt("firstgid", 1) &&
               map->setAttributeString("source", tileSet) && map->nodeParent();
    made = made && map->nodeCreate("objectgroup") && map->setAttributeInt("id", 1) &&
           map->setAttributeString("name", "objects") && map->nodeCreate("object") &&
           map->setAttributeInt("id", 1) && map->setAttributeString("template", name) &&
           map->setAttributeInt("x", 0) && map->setAttributeInt("y", 0);
    unsigned char* bytes = nullptr;
    int length = 0;
    string text;
    if (made && map->saveToBuffer(bytes, length) == 0 && bytes) text.assign(reinterpret_cast<char*>(bytes), size_t(length));
    CMem::free(bytes);
    if (mapId > 0) documents.close(mapId);
    return text;
}

}  // namespace

bool mayStoreDocumentText(const string& title, int archiveId, const Archive::Block& block) {
    Archive* archive = archiveId > 0 ? kit().archiveMgr().get(archiveId) : nullptr;
    if (!archive || !block.data || block.size == 0 || block.size > INT_MAX) return true;
    XMLMgr& documents = kit().xmlMgr();
    const int readerId = documents.loadFromBuffer(block.data, int(block.size), READER_NAME);
    XML* document = readerId > 0 ? documents.get(readerId) : nullptr;
    string root;
    if (document && document->nodeFirst()) document->nodeGetName(root);
    const char* kind = levelKind(root);
    if (!kind) {
        if (readerId > 0) documents.close(readerId);
        return true;
    }
    const string name(block.name, strnlen(block.name, sizeof block.name));
    const string path = normalizeArchivePath(archive->getName());
    const string text(reinterpret_cast<const char*>(block.data), size_t(block.size));
    // The scratch archive gets the document under its name, then what it names of the archive.
    bool written = false;
    const auto store = [&](int scratchId) {
        int result = writeIntoScratch(scratchId, block);
        if (result == 0) {
            vector<string> named{text};
            result = copyNamedBlocks(*archive, *kit().archiveMgr().get(scratchId), named);
        }
        written = result == 0;
        return result;
    };
    const string storeFailed = "It, or a block of the archive that it names, could not be written into the scratch "
                               "archive to try it.";
    string reason;
    int tried = 0;
    if (root == "tileset")
        tried = loadBackTileSet(*document, name, path, archiveFileName(path), store, reason);
    else
        tried = loadBackInScratchArchive(root == "map" ? text : mapPlacing(*document, name), path,
                                         "document-trial", store, storeFailed, reason);
    documents.close(readerId);
    if (tried == 0) return true;
    const string why = written ? string("a game could not load the ") + kind + " from the archive."
                               : string("whether a game could load the ") + kind + " from the archive could not be tried.";
    kit().tool().messageBox(title, "\"" + name + "\" was not stored: " + why + "\n\n" + reason + "\nNothing was written.",
                            MB_BUTTON_OK, MB_TYPE_ERROR);
    return false;
}
