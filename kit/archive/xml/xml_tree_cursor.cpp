// Walking and restructuring the document under the cursor.
#include "archive/xml/xml_tree.h"

#include <tinyxml2.h>

#include "archive/xml/xml_markup_rules.h"
#include "archive/xml/xml_out_of_memory.h"
#include "archive/xml/xml_value_refusal.h"

namespace Kestrova {

namespace {

// A node counts as inside itself. A null node gives false, so nodeRemove can ask about a stored
// position that was never set.
bool isInside(const tinyxml2::XMLNode* node, const tinyxml2::XMLNode* subtree) {
    for (; node; node = node->Parent())
        if (node == subtree) return true;
    return false;
}

// 0 for the document itself, 1 for its root, and so on down.
int depthOf(const tinyxml2::XMLNode* node) {
    int depth = 0;
    // The document has no parent and is not counted: for an element b inside the root a, the steps
    // are b to a and a to the document, which gives 2.
    for (; node && node->Parent(); node = node->Parent()) ++depth;
    return depth;
}

}  // namespace

// Null both without a cursor and when the cursor is on the document node, so callers that need an
// element test for both at once.
tinyxml2::XMLElement* XMLTree::cursorElement() const { return cursor ? cursor->ToElement() : nullptr; }

// Unlike the other moves, this one clears the cursor when it fails.
bool XMLTree::nodeFirst() {
    cursor = document ? document->FirstChildElement() : nullptr;
    return cursor != nullptr;
}

bool XMLTree::nodeChild() {
    tinyxml2::XMLElement* child = cursor ? cursor->FirstChildElement() : nullptr;
    if (!child) return false;
    cursor = child;
    return true;
}

bool XMLTree::nodeNext() {
    tinyxml2::XMLElement* next = cursor ? cursor->NextSiblingElement() : nullptr;
    if (!next) return false;
    cursor = next;
    return true;
}

bool XMLTree::nodePrev() {
    tinyxml2::XMLNode* previous = cursor ? cursor->PreviousSibling() : nullptr;
    if (!previous || !previous->ToElement()) return false;
    cursor = previous;
    return true;
}

// The root's parent is the document, which is no element, so the cursor stays on the root and the
// result is false.
bool XMLTree::nodeParent() {
    tinyxml2::XMLNode* parent = cursor ? cursor->Parent() : nullptr;
    if (!parent || !parent->ToElement()) return false;
    cursor = parent;
    return true;
}

// Follows the names down from the document, taking the first child element of each name, and moves
// the cursor only when the whole path exists. Null names or a null first name clear the cursor
// instead, and that counts as success.
bool XMLTree::nodePointTo(const char* const* names, int count) {
    if (!names || !names[0]) {
        cursor = nullptr;
        return true;
    }
    if (!document || count < 1) return false;
    tinyxml2::XMLNode* node = document;
    // A null name further along makes node null, which ends the loop and fails the call.
    for (int i = 0; i < count && node; ++i) node = names[i] ? node->FirstChildElement(names[i]) : nullptr;
    if (!node) return false;
    cursor = node;
    return true;
}

// There is one stored position, and each call overwrites it. nodeRemove and replaceElement keep it
// from pointing at a freed element.
bool XMLTree::nodeStore() {
    if (!cursor) return false;
    stored = cursor;
    return true;
}

// Needs a current cursor as well as a stored position. The stored one is kept, so it can be
// restored again.
bool XMLTree::nodeRestore() {
    if (!cursor || !stored) return false;
    cursor = stored;
    return true;
}

int XMLTree::cursorDepth() const { return cursor ? depthOf(cursor) : -1; }

// The cursor may be the document node, and the new element then becomes a root. The depth test
// uses >= because the child lands one level below the cursor: from kMaxElementDepth - 1 it is
// still allowed, from kMaxElementDepth it is not.
bool XMLTree::nodeCreate(const string& name) {
    if (!cursor || !document ||
        !admitted(whyNotXMLName(name),
                  [&] { return "the element name \"" + shownInRefusal(name) + "\" in " + cursorElementText(); }) ||
        cursorDepth() >= kMaxElementDepth)
        return false;
    return orOnOutOfMemory(false, [&] {
        tinyxml2::XMLNode* child = cursor->InsertEndChild(document->NewElement(name.c_str()));
        if (!child) return false;
        cursor = child;
        return true;
    });
}

bool XMLTree::nodeRemove() {
    if (!cursor || !document || cursor == document) return false;
    // Read before the delete frees the cursor's node. After removing the root this is the
    // document, where cursorElement gives null but nodeCreate still works.
    tinyxml2::XMLNode* parent = cursor->Parent();
    // A remembered position inside the removed subtree would point at freed nodes.
    if (isInside(stored, cursor)) stored = nullptr;
    document->DeleteNode(cursor);
    cursor = parent;
    return true;
}

bool XMLTree::nodeRename(const string& name) {
    tinyxml2::XMLElement* element = cursorElement();
    if (!element ||
        !admitted(whyNotXMLName(name),
                  [&] { return "the new name \"" + shownInRefusal(name) + "\" of " + cursorElementText(); }))
        return false;
    // The null attribute name means that all attributes are copied as they are.
    tinyxml2::XMLElement* fresh = rebuiltElement(*element, name.c_str(), nullptr, nullptr);
    if (!fresh) return false;
    replaceElement(element, fresh);
    return true;
}

bool XMLTree::nodeGetName(string& name) const {
    const tinyxml2::XMLElement* element = cursorElement();
    if (!element) return false;
    name = element->Name();
    return true;
}

// Empty pieces are skipped, so "a//b/" finds the same element as "a/b", and an empty path gives
// the document. For "a/b" the slash at 1 selects a, then start is 2 and the end of the path at 3
// selects b; start becomes 4 and the loop ends.
const tinyxml2::XMLNode* XMLTree::findPath(const string& path) const {
    const tinyxml2::XMLNode* node = document;
    size_t start = 0;
    while (node && start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == string::npos) slash = path.size();
        if (slash > start) node = node->FirstChildElement(string(path, start, slash - start).c_str());
        start = slash + 1;
    }
    return node;
}

}  // namespace Kestrova
