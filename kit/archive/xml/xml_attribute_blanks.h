#pragma once
// Attribute values written with a tab, a line feed or a carriage return in them. XML reads each
// such blank as a space (a carriage return and line feed together as one), where the XML library
// keeps it; a blank written as a reference ("&#10;") is the character itself for both. So the
// values that hold blanks (xml_text_check.h) are read again from the text, as XML reads them,
// once the library has parsed it, and a save writes each blank character as a reference.
#include <Kestrova/Memory.h>

#include <string_view>

#include "archive/xml/xml_text_check.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace Kestrova {

// Gives the attributes `blanked` names their values as XML reads them, in the document parsed
// from `text`. Throws std::bad_alloc when the memory cannot be had.
void readBlanksAsXMLDoes(tinyxml2::XMLDocument& document, std::string_view text, const vector<BlankedAttribute>& blanked);

}  // namespace Kestrova
