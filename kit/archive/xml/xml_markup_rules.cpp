/*
 * Tests names by tinyxml2's own character classes, and names and texts alike by
 * findForbiddenCharacter.
 */
#include "archive/xml/xml_markup_rules.h"

#include <tinyxml2.h>

#include "archive/xml/xml_forbidden_characters.h"

namespace Kestrova {

bool isXMLName(std::string_view name) {
    if (name.empty() || !tinyxml2::XMLUtil::IsNameStartChar(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!tinyxml2::XMLUtil::IsNameChar(static_cast<unsigned char>(c))) return false;
    // The library's classes accept every byte from 128 up, so a U+FFFE in a name is caught only
    // here.
    return holdsOnlyXMLCharacters(name);
}

bool holdsOnlyXMLCharacters(std::string_view text) {
    uint32_t code = 0;
    return findForbiddenCharacter(text, code) == std::string_view::npos;
}

}  // namespace Kestrova
