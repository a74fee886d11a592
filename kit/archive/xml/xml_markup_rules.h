#pragma once
// What may enter a document where the printer writes it without escaping: element and
// attribute names and the nesting depth that the loader accepts again; and the
// characters XML allows anywhere, which no escaping can stand for.
#include <Kestrova/Memory.h>

#include <string_view>

namespace Kestrova {

// The deepest element that a saved document may hold and still load (the root is at 1):
// tinyxml2 refuses a document whose parsing nests deeper than its limit, and an element's
// own content (its text or comments) is one level further down.
inline constexpr int kMaxElementDepth = 98;

// A name as the XML loader reads one: a letter, "_", ":" or a byte of a UTF-8 sequence
// first, then those, digits, "." and "-"; and no character XML does not allow.
bool isXMLName(std::string_view name);

// A text or an attribute value without a character XML does not allow (xml_forbidden_characters.h).
bool holdsOnlyXMLCharacters(std::string_view text);

}  // namespace Kestrova
