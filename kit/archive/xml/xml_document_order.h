#pragma once
// The elements of a document parsed by the XML library, in document order.
#include <tinyxml2.h>

namespace Kestrova {

// The element after `element` (its first child element, or the next element after it or after
// one of its ancestors), null after the last; `Element` is the library's element, const or not.
template <class Element>
Element* nextInDocument(Element* element) {
    if (Element* child = element->FirstChildElement()) return child;
    if (Element* sibling = element->NextSiblingElement()) return sibling;
    for (auto* node = element->Parent(); node; node = node->Parent())
        if (Element* sibling = node->NextSiblingElement()) return sibling;
    return nullptr;
}

}  // namespace Kestrova
