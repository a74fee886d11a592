#pragma once
// The attributes a document's DTD declares with a default value or a tokenized type, held
// against its elements. The kit applies neither: an element without such an attribute would be
// read without its default, and a tokenized value is read with the blanks XML collapses.
#include <Kestrova/Memory.h>

#include "archive/xml/xml_text_check.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace Kestrova {

// False when no element is read otherwise than its DTD says; otherwise true, with the line of
// the first element that is and why in `line` and `reason`. `declared` is in the order
// checkXMLText gives.
bool findUnappliedDeclaration(const tinyxml2::XMLDocument& document, const vector<DeclaredAttribute>& declared,
                              int& line, string& reason);

}  // namespace Kestrova
