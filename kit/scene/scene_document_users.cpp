// The blocks a stored map, tile set or template names.
#include "scene/scene_document_users.h"

#include "archive/xml/xml_element_walk.h"
#include "core/uri/archive_uri.h"

namespace Kestrova {

namespace {

constexpr char kDocumentType[] = "ZOV_XML";

// The block of the archive at `archivePath` that a reference names; empty for another archive,
// a file, or a malformed address.
string archiveBlockOf(const char* reference, const string& archivePath) {
    if (!reference || !*reference) return string();
    if (!isArchiveUri(reference)) return reference;
    string archive, entry;
    bool sameFile = false;
    if (parseArchiveUri(reference, archivePath, archive, entry, &sameFile) != 0 || !sameFile) return string();
    return entry;
}

const char* kindOf(const string& root) {
    if (root == "map") return "map";
    if (root == "tileset") return "tile set";
    if (root == "template") return "template";
    return nullptr;
}

}  // namespace

const char* sceneDocumentUses(XMLTree& level, const string& archivePath, const StoredItemQuestion& question) {
    if (!level.nodeFirst()) return nullptr;
    string root;
    const char* kind = level.nodeGetName(root) ? kindOf(root) : nullptr;
    if (!kind) return nullptr;
    // Levels name pictures by their image elements' "source", tile sets by the "source" of a
    // tileset element at the top (the only place one is read from) and templates by an object's
    // "template"; they show no sprites.
    const bool named = anyElement(level, [&](int depth) {
        string element;
        if (!level.nodeGetName(element)) return false;
        const char* reference = nullptr;
        const char* type = kDocumentType;
        if (element == "image") {
            reference = level.attribute("source");
            type = "ZOV_IMAGE";
        } else if (element == "tileset" && depth == 1) {
            reference = level.attribute("source");
        } else if (element == "object") {
            reference = level.attribute("template");
        }
        return reference && question.names(type, archiveBlockOf(reference, archivePath));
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
