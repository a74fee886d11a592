// The parts of a tile set's document the kit does not read, carried over into the document a
// save writes for the set.
#include "scene/tsx_kept_parts.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/xml/xml_element_copy.h"
#include "archive/xml/xml_own_documents.h"
#include "scene/scene_reference.h"
#include "scene/tmx_writer.h"

#include <algorithm>
#include <cstring>

namespace Kestrova {

namespace {

// What the writer sets on `tileset` itself: its name, its tile size, and what describes the
// picture it writes, which is the kit's own cut of the sheet (no spacing, no margin).
bool writtenSetAttribute(const char* name) {
    for (const char* own : {"version", "name", "tilewidth", "tileheight", "spacing", "margin", "tilecount", "columns"})
        if (std::strcmp(name, own) == 0) return true;
    return false;
}

}  // namespace

// Opens the document the set was read from and lists the ids of its tile elements. Without a
// document name, with a picture as the source, or when the root is not a tileset, source stays
// null and the copy methods do nothing and return true.
TSXKeptParts::TSXKeptParts(const SceneTileSet& set, const string* writtenFolder) {
    if (set.sourceName.empty() || isPictureFileName(set.sourceName)) return;
    if (set.storageMode == SSM_ARCHIVE) {
        documentId = loadOwnDocument(set.sourceArchive, set.sourceName);
    } else if (set.storageMode == SSM_FILE) {
        const string path = joinPath(set.sourceDirectory, set.sourceName);
        documentId = loadOwnDocumentFile(path);
        // File values are rebased only for a document on disk and when the caller names a target
        // folder. Values from an archive stay as read.
        rebaseFiles = writtenFolder && Main::instance().tool().fileGetDir(path, sourceFolder);
        if (rebaseFiles) targetFolder = *writtenFolder;
    }
    source = documentId > 0 ? Main::instance().xmlMgr().get(documentId) : nullptr;
    string name;
    if (!source || !source->nodeFirst() || !source->nodeGetName(name) || name != "tileset") {
        // The document itself stays open; the destructor closes it through documentId.
        source = nullptr;
        return;
    }
    if (!source->nodeChild()) return;
    do {
        if (!source->nodeGetName(name) || name != "tile" || !source->hasAttribute("id")) continue;
        const int id = source->getAttributeInt("id", -1);
        // Several tile elements with one id give one entry, in order of first appearance.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    } while (source->nodeNext());
}

TSXKeptParts::~TSXKeptParts() {
    if (documentId > 0) Main::instance().xmlMgr().close(documentId);
}

bool TSXKeptParts::copySetAttributes(XML& tsx) {
    if (!source || !source->nodeFirst()) return true;
    return copyMissingAttributes(tsx, *source, [](const char* name) { return !writtenSetAttribute(name); });
}

bool TSXKeptParts::copySetChildren(XML& tsx, bool leading) {
    if (!source || !source->nodeFirst()) return true;
    return copyChildren(tsx, leading, "image", "tile");
}

bool TSXKeptParts::copyTileAttributes(XML& tsx, int id) {
    return eachTile(id, [&] {
        return copyMissingAttributes(tsx, *source, [](const char* name) { return std::strcmp(name, "id") != 0; });
    });
}

bool TSXKeptParts::copyTileChildren(XML& tsx, int id, bool leading) {
    return eachTile(id, [&] { return copyChildren(tsx, leading, "image", "animation"); });
}

// Runs visit on every tile element with this id, so repeated elements all contribute. visit must
// leave the source cursor on that element, or nodeNext would go on from the wrong place.
bool TSXKeptParts::eachTile(int id, const std::function<bool()>& visit) {
    if (!source || !source->nodeFirst() || !source->nodeChild()) return true;
    bool ok = true;
    string name;
    do {
        // visit stands first so that it still runs after an earlier failure.
        if (source->nodeGetName(name) && name == "tile" && source->hasAttribute("id") &&
            source->getAttributeInt("id", -1) == id)
            ok = visit() && ok;
    } while (source->nodeNext());
    return ok;
}

// The caller writes its own elements between two calls, leading true and then false. For
// properties, image, wangsets the first call copies properties and the second wangsets, which
// keeps their order around the written parts.
bool TSXKeptParts::copyChildren(XML& tsx, bool leading, const char* writtenA, const char* writtenB) {
    if (!source->nodeChild()) return true;
    bool beforeWritten = true, ok = true;
    string name;
    do {
        source->nodeGetName(name);
        if (name == writtenA || name == writtenB) {
            beforeWritten = false;
            continue;
        }
        if (beforeWritten != leading) continue;
        if (!appendElementCopy(tsx, *source)) {
            ok = false;
            continue;
        }
        // The copy was appended last, so the cursor walks to the last child to reach it.
        tsx.nodeChild();
        while (tsx.nodeNext()) {
        }
        rebaseFileProperties(tsx);
        tsx.nodeParent();
    } while (source->nodeNext());
    source->nodeParent();
    return ok;
}

// Walks the copied element and everything below it, returning the cursor to where it began. Going
// from maps/sets to maps, the value ../img/a.png becomes img/a.png.
void TSXKeptParts::rebaseFileProperties(XML& tsx) {
    if (!rebaseFiles) return;
    string name;
    if (tsx.nodeGetName(name) && name == "property" && tsx.getAttributeString("type", "") == "file" &&
        tsx.hasAttribute("value"))
        tsx.setAttributeString("value", rebasedReference(tsx.getAttributeString("value", ""), sourceFolder, targetFolder));
    if (!tsx.nodeChild()) return;
    do
        rebaseFileProperties(tsx);
    while (tsx.nodeNext());
    tsx.nodeParent();
}

}  // namespace Kestrova
