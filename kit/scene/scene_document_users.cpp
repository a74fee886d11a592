// The blocks a stored map, tile set or template names.
#include "scene/scene_document_users.h"

#include "archive/xml/xml_element_walk.h"
#include "core/uri/archive_uri.h"
#include "scene/scene_reference.h"

#include <cstring>

namespace Kestrova {

namespace {

constexpr char kDocumentType[] = "ZOV_XML";

// A block a level names: a plain name is one of the level's own archive, an archive address
// names the block of the archive it resolves to, relative to the level's.
struct Reference {
    string archive;  // empty for the level's own archive
    string entry;    // empty for a file, or a malformed address
};

Reference referenceOf(const char* reference, const string& archivePath) {
    Reference named;
    if (!reference || !*reference) return named;
    if (!isArchiveUri(reference)) {
        named.entry = reference;
        return named;
    }
    bool sameFile = false;
    if (parseArchiveUri(reference, archivePath, named.archive, named.entry, &sameFile) != 0) return Reference();
    if (sameFile) named.archive.clear();
    return named;
}

bool names(const StoredItemQuestion& question, const char* type, const Reference& reference) {
    if (reference.entry.empty()) return false;
    return reference.archive.empty() ? question.names(type, reference.entry)
                                     : question.namesIn(type, reference.archive, reference.entry);
}

constexpr char kParticleType[] = "ZOV_PARTICLE";
constexpr char kParticleProperty[] = "zovscn_particle";

bool isAttribute(const XMLTree& element, const char* name, const char* value) {
    const char* text = element.attribute(name);
    return text && std::strcmp(text, value) == 0;
}

// Whether the object element under the cursor makes a particle emitter of its effect property:
// its class says so, or it states none.
bool mayPlaceParticles(const XMLTree& object) {
    const char* type = object.attribute("type");
    if (!type || !*type) type = object.attribute("class");
    return !type || !*type || std::strcmp(type, "ZovParticle") == 0;
}

// A map's tile set named by something else than a TSX document is a Tile block of that name,
// or, when the archive holds none, a picture cut into one tile.
bool namesTileSetOfItsOwn(const StoredItemQuestion& question, const Reference& name) {
    if (fileExtension(name.entry) == "tsx") return names(question, kDocumentType, name);
    return names(question, "ZOV_TILE", name) || names(question, "ZOV_IMAGE", name);
}

// A collection tile's picture: a name with a picture's extension is a picture; any other name is
// a Tile block of that name, or a picture when the archive holds none.
bool namesTilePicture(const StoredItemQuestion& question, const Reference& name) {
    if (isPictureFileName(name.entry)) return names(question, "ZOV_IMAGE", name);
    return names(question, "ZOV_TILE", name) || names(question, "ZOV_IMAGE", name);
}

const char* kindOf(const string& root) {
    if (root == "map") return "map";
    if (root == "tileset") return "tile set";
    if (root == "template") return "template";
    return nullptr;
}

}  // namespace

bool levelsCanName(const char* blockType) {
    for (const char* named : {"ZOV_IMAGE", "ZOV_TILE", kDocumentType, kParticleType})
        if (std::strcmp(blockType, named) == 0) return true;
    return false;
}

bool levelsBesideCanNeed(const char* blockType, const string& blockName) {
    if (std::strcmp(blockType, kDocumentType) == 0) return fileExtension(blockName) == "tsx";
    return levelsCanName(blockType);
}

const char* sceneDocumentUses(XMLTree& level, const string& archivePath, const StoredItemQuestion& question) {
    if (!level.nodeFirst()) return nullptr;
    string root;
    const char* kind = level.nodeGetName(root) ? kindOf(root) : nullptr;
    if (!kind) return nullptr;
    // Levels name pictures by their image elements' "source" (a collection tile's may be a Tile
    // block), tile sets by the "source" of a tileset element at the top (the only place one is
    // read from; a TSX document, or a Tile block or picture taken as a tile set of its own),
    // templates by an object's "template" and particle effects by the property zovscn_particle
    // of a particle object (one of that class, or of none, which its template may give); they
    // show no sprites.
    int particleObjectDepth = -1;
    int tileDepth = -1;
    const bool named = anyElement(level, [&](int depth) {
        // Past an element's own elements, nothing is its own any more.
        if (depth <= particleObjectDepth) particleObjectDepth = -1;
        if (depth <= tileDepth) tileDepth = -1;
        string element;
        if (!level.nodeGetName(element)) return false;
        if (element == "image") {
            const Reference name = referenceOf(level.attribute("source"), archivePath);
            if (name.entry.empty()) return false;
            return depth == tileDepth + 1 && tileDepth >= 0 ? namesTilePicture(question, name)
                                                            : names(question, "ZOV_IMAGE", name);
        }
        if (element == "tileset" && depth == 1) {
            const Reference name = referenceOf(level.attribute("source"), archivePath);
            return !name.entry.empty() && namesTileSetOfItsOwn(question, name);
        }
        if (element == "tile") {
            tileDepth = depth;
            return false;
        }
        const char* reference = nullptr;
        const char* type = kDocumentType;
        if (element == "object") {
            reference = level.attribute("template");
            particleObjectDepth = mayPlaceParticles(level) ? depth : -1;
        } else if (element == "property" && depth == particleObjectDepth + 2 && particleObjectDepth >= 0 &&
                   isAttribute(level, "name", kParticleProperty)) {
            reference = level.attribute("value");
            type = kParticleType;
        }
        return reference && names(question, type, referenceOf(reference, archivePath));
    });
    return named ? kind : nullptr;
}

void readSceneDocumentUsers(StoredRecord& record, StoredItemQuestion& question) {
    if (!record.isType(kDocumentType)) return;
    XMLTree* level = record.document();
    if (!level) return;
    if (const char* kind = sceneDocumentUses(*level, record.archive().getName(), question))
        question.add(kind, record.name());
}

}  // namespace Kestrova
