// Elements copied between documents, as they stand.
#include "archive/xml/xml_element_copy.h"

#include <tinyxml2.h>

#include "archive/xml/xml_markup_rules.h"
#include "archive/xml/xml_out_of_memory.h"
#include "archive/xml/xml_pimpl.h"

#include <algorithm>

namespace Kestrova {

namespace {

// How many levels of elements lie below `element` (0 when none), or -1 when one of its texts is
// streamed: that text is written only as its own document is printed.
int depthBelow(const XMLTree& tree, const tinyxml2::XMLElement& element) {
    int deepest = 0;
    for (const tinyxml2::XMLNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (tree.streamedWriterOf(*child)) return -1;
        const tinyxml2::XMLElement* inner = child->ToElement();
        if (!inner) continue;
        const int below = depthBelow(tree, *inner);
        if (below < 0) return -1;
        deepest = std::max(deepest, below + 1);
    }
    return deepest;
}

}  // namespace

bool XMLTree::appendCopyOf(const XMLTree& from) {
    tinyxml2::XMLElement* parent = cursorElement();
    const tinyxml2::XMLElement* original = from.cursorElement();
    if (!parent || !original || &from == this) return false;
    const int below = depthBelow(from, *original);
    if (below < 0 || cursorDepth() + 1 + below > kMaxElementDepth) return false;
    // The copy is linked in only once whole; a part made before the memory ran out stays with
    // the document unlinked, as the library's own pools keep it until the document goes.
    return orOnOutOfMemory(false, [&] {
        tinyxml2::XMLNode* copy = original->DeepClone(document);
        return copy && parent->InsertEndChild(copy) != nullptr;
    });
}

bool appendElementCopy(XML& target, const XML& source) {
    return documentPart(target).tree.appendCopyOf(documentPart(source).tree);
}

bool copyMissingAttributes(XML& target, const XML& source, const std::function<bool(const char* name)>& keep) {
    XMLTree& into = documentPart(target).tree;
    const tinyxml2::XMLNode* node = documentPart(source).tree.cursorNode();
    const tinyxml2::XMLElement* element = node ? node->ToElement() : nullptr;
    if (!element || !into.cursorNode() || !into.cursorNode()->ToElement()) return false;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (into.hasAttribute(a->Name()) || !keep(a->Name())) continue;
        if (!into.setAttributeString(a->Name(), a->Value())) return false;
    }
    return true;
}

}  // namespace Kestrova
