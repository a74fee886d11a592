// Picture references of the stored documents the kit reads back: scene documents and setup
// layouts.
#include "archive/xml/document_picture_references.h"

#include "archive/xml/xml_tree.h"
#include "core/uri/archive_uri.h"

namespace Kestrova {

namespace {

// Visits the root element and every element below it, with its depth (0 for the root), while
// `visit` answers false.
template <class Visit>
bool anyElement(XMLTree& tree, Visit visit) {
    if (!tree.nodeFirst()) return false;
    int depth = 0;
    for (;;) {
        if (visit(depth)) return true;
        if (tree.nodeChild()) {
            ++depth;
            continue;
        }
        for (;;) {
            if (depth == 0) return false;
            if (tree.nodeNext()) break;
            tree.nodeParent();
            --depth;
        }
    }
}

// The block of the archive at `archivePath` that a scene document's `source` names; empty for
// another archive, a file, or a malformed address.
string archiveBlockOf(const char* source, const string& archivePath) {
    if (!source || !*source) return string();
    if (!isArchiveUri(source)) return source;
    string archive, entry;
    bool sameFile = false;
    if (parseArchiveUri(source, archivePath, archive, entry, &sameFile) != 0 || !sameFile) return string();
    return entry;
}

bool namedBy(const char* value, const string& pictureName) { return value && pictureName == value; }

}  // namespace

bool documentNamesPicture(const char* text, size_t size, const string& archivePath, const string& pictureName,
                          bool sprite) {
    if (!text || size == 0 || pictureName.empty()) return false;
    XMLTree tree;
    if (tree.parse(text, size) != 0 || !tree.nodeFirst()) return false;
    string root;
    tree.nodeGetName(root);
    if (root == "map" || root == "tileset" || root == "template") {
        // Scenes show only images; every image element of theirs names its picture in "source".
        if (sprite) return false;
        return anyElement(tree, [&](int) {
            string element;
            return tree.nodeGetName(element) && element == "image" &&
                   archiveBlockOf(tree.attribute("source"), archivePath) == pictureName;
        });
    }
    if (root == "zov_setup") {
        // The root names the window's icon image; its sections and their widgets their
        // background sprites.
        return anyElement(tree, [&](int depth) {
            if (depth == 0) return !sprite && namedBy(tree.attribute("icon_img"), pictureName);
            return sprite && depth <= 2 && namedBy(tree.attribute("name"), pictureName);
        });
    }
    return false;
}

}  // namespace Kestrova
