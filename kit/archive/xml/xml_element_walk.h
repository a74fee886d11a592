#pragma once
// Visiting every element of a parsed document in document order.
#include "archive/xml/xml_tree.h"

namespace Kestrova {

// Visits the root element and every element below it, with its depth (0 for the root), while
// `visit` answers false; true when a visit answered true. The cursor is left where that visit
// stood.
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

}  // namespace Kestrova
