// Reading which tile sets, templates and pictures a stored scene document names.
#include "tabs/undelete_scene_parts.h"

#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <climits>

#include "archive/entry_load.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_load_back.h"
#include "scenes/scene_references.h"

using namespace Kestrova;

namespace {

const char* const XML_TYPE = "ZOV_XML";
const char* const IMAGE_TYPE = "ZOV_IMAGE";
// The document is parsed under a name of its own: the Scenes tab may hold it open by its name.
const char* const SCRATCH_NAME = "__undelete_references";

string elementName(XML& xml) {
    string name;
    xml.nodeGetName(name);
    return name;
}

// One cursor is shared by the whole walk: a method that steps down to children must step back up
// to the element it started from, or the caller's loop would go on among the wrong siblings. The
// archive path is held by reference, so the caller's string has to outlive the walk.
struct ReferenceWalk {
    const string& archivePath;
    string owner;
    vector<ItemPart> found;

    void add(const string& reference, const char* type) {
        string name;
        bool external = false;
        // Drops an empty or unresolvable reference and one that leads outside this archive.
        // Because of this, callers may pass a missing attribute as "" without testing it first.
        if (reference.empty() || !resolveSceneReference(reference, archivePath, name, external) || external) return;
        // Name and type together make a part: a sheet named by two tile sets is listed once, while
        // the same name as XML and as image stays two parts. Searching the list itself keeps the
        // document order.
        for (const ItemPart& part : found)
            if (part.name == name && part.type == type) return;
        ItemPart part;
        part.name = name;
        part.type = type;
        part.owner = owner;
        found.push_back(part);
    }
    void addSource(XML& xml, const char* type) { add(xml.getAttributeString("source", ""), type); }
    // The pictures of a tile set element: its sheet, or one per tile of a collection.
    void tileSetPictures(XML& xml) {
        CtrlScenes::forEachTileSetImage(&xml, [&](XML& image) {
            addSource(image, IMAGE_TYPE);
            return true;
        });
    }
    // A map's or a group's children; the element under the cursor and its following siblings.
    void mapChildren(XML& xml) {
        // The element under the cursor is handled before the first move, so the caller must
        // already stand on a first child.
        do {
            const string element = elementName(xml);
            if (element == "tileset") {
                // With a source the tile set is a stored document of its own and only that
                // document is noted; without one its pictures are named inside the map.
                if (xml.hasAttribute("source"))
                    addSource(xml, XML_TYPE);
                else
                    embeddedTileSet(xml);
            } else if (element == "imagelayer" || element == "objectgroup" || element == "group") {
                // In a do-while, continue jumps to the condition, so nodeNext still moves on. The
                // step back up is skipped because there was no step down.
                if (!xml.nodeChild()) continue;
                if (element == "group") {
                    // The inner call ends on the last child of the nested group, and the
                    // nodeParent below returns to the group itself. Groups may therefore nest to
                    // any depth the stack allows.
                    mapChildren(xml);
                } else {
                    do {
                        const string child = elementName(xml);
                        if (child == "image") addSource(xml, IMAGE_TYPE);
                        if (child == "object") add(xml.getAttributeString("template", ""), XML_TYPE);
                    } while (xml.nodeNext());
                }
                xml.nodeParent();
            }
        } while (xml.nodeNext());
    }
    void embeddedTileSet(XML& xml) {
        // Without children the cursor has not moved, so returning here must not be paired with a
        // nodeParent.
        if (!xml.nodeChild()) return;
        do {
            const string element = elementName(xml);
            if (element == "image") {
                // The descent is part of the condition: the nodeParent inside this branch runs
                // only after nodeChild has succeeded.
                addSource(xml, IMAGE_TYPE);
            } else if (element == "tile" && xml.nodeChild()) {
                do {
                    if (elementName(xml) == "image") addSource(xml, IMAGE_TYPE);
                } while (xml.nodeNext());
                xml.nodeParent();
            }
        } while (xml.nodeNext());
        xml.nodeParent();
    }
    void document(XML& xml) {
        // The owner's extension chooses the walk, so the owner must be set beforehand. Whatever is
        // neither tsx nor tx is tried as a map and yields nothing without a map root.
        const string extension = CtrlScenes::getLowerExtension(owner);
        if (extension == "tsx") {
            tileSetPictures(xml);
        } else if (extension == "tx") {
            if (xml.nodePointTo(2, "template", "tileset")) addSource(xml, XML_TYPE);
        } else if (xml.nodePointTo(1, "map") && xml.nodeChild()) {
            mapChildren(xml);
        }
    }
};

// The entry's bytes into `block` (freed by the caller with blockFree); false when it cannot be
// read or is too large for a document.
bool loadDocument(Archive& archive, unsigned index, Archive::Block& block) {
    block.data = nullptr;
    if (loadEntryAt(archive, index, block) != 0) return false;
    // Both callers cast the size to int, so 2147483648 bytes would turn negative there. A refused
    // block is freed here, which leaves callers to free only after true.
    if (block.size > 0 && block.size <= INT_MAX) return true;
    archive.blockFree(block);
    return false;
}

}  // namespace

bool isSceneDocument(const string& name) {
    const string extension = CtrlScenes::getLowerExtension(name);
    return extension == "tmx" || extension == "tsx" || extension == "tx";
}

vector<ItemPart> sceneDocumentReferences(Archive& archive, const string& archivePath, unsigned index) {
    Archive::Block block;
    if (!loadDocument(archive, index, block)) return {};
    // The name is copied with a bound, as it may fill its field without a terminator, and before
    // the block is freed.
    ReferenceWalk walk{archivePath, string(block.name, strnlen(block.name, sizeof block.name)), {}};
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = documents.loadFromBuffer(block.data, static_cast<int>(block.size), SCRATCH_NAME);
    // Freed before the id is tested, so a failed parse leaks nothing.
    archive.blockFree(block);
    if (id <= 0) return {};
    if (XML* xml = documents.get(id)) walk.document(*xml);
    documents.close(id);
    return walk.found;
}

int loadBackStoredMap(Archive& archive, const string& archivePath, unsigned index, string& reason) {
    Archive::Block block;
    if (!loadDocument(archive, index, block)) {
        reason = "Its stored text could not be read.";
        return -1;
    }
    const int loaded = loadBackSceneText(block.data, static_cast<int>(block.size), archivePath, reason);
    archive.blockFree(block);
    return loaded;
}
