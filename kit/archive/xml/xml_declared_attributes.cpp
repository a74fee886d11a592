/*
 * Walks the parsed elements in document order and compares each with the DTD declarations for its
 * name, stopping at the first that XML would read differently. Two cases count: a missing
 * attribute that has a default, and a tokenized value whose blanks would change. The declarations
 * must be sorted by element name, since they are found by binary search.
 */
#include "archive/xml/xml_declared_attributes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Kestrova {

namespace {

// XML reads a tokenized value with its blanks collapsed to single spaces and none at its ends.
bool collapsesBlanks(const char* value) {
    const size_t length = std::strlen(value);
    // The length test comes first because an empty value has no last character. "a b" needs no
    // change, while " a", "a " and "a  b" do.
    if (length > 0 && (value[0] == ' ' || value[length - 1] == ' ')) return true;
    return std::strstr(value, "  ") || std::strpbrk(value, "\t\n\r");
}

// Why `element` is read otherwise than `attribute` declares; empty when it is not.
string unapplied(const tinyxml2::XMLElement& element, const DeclaredAttribute& attribute) {
    const char* value = element.Attribute(attribute.attribute.c_str());
    const string where = "attribute '" + attribute.attribute + "' of <" + attribute.element + ">";
    // A default matters only when the attribute is absent and a tokenized type only when it is
    // present, so at most one reason applies.
    if (!value && attribute.hasDefault)
        return "the DTD gives " + where +
               " a default value, which the kit does not apply: the element would be read without it";
    if (value && attribute.tokenized && collapsesBlanks(value))
        return "the DTD gives " + where +
               " a tokenized type, whose blanks XML collapses and the kit reads as written";
    return string();
}

const tinyxml2::XMLElement* nextElement(const tinyxml2::XMLElement* element) {
    if (const tinyxml2::XMLElement* child = element->FirstChildElement()) return child;
    // With no child left, the climb starts at the element itself and takes the first following
    // sibling found on the way up; past the last element it ends in null.
    for (const tinyxml2::XMLNode* node = element; node; node = node->Parent())
        if (const tinyxml2::XMLElement* sibling = node->NextSiblingElement()) return sibling;
    return nullptr;
}

}  // namespace

bool findUnappliedDeclaration(const tinyxml2::XMLDocument& document, const vector<DeclaredAttribute>& declared,
                              int& line, string& reason) {
    // Spares documents without such declarations the whole walk.
    if (declared.empty()) return false;
    for (const tinyxml2::XMLElement* element = document.RootElement(); element; element = nextElement(element)) {
        const std::string_view name = element->Name();
        const auto first = std::lower_bound(declared.begin(), declared.end(), name,
                                            [](const DeclaredAttribute& a, std::string_view n) { return a.element < n; });
        // The search gives the first declaration for this name; the others follow it directly, and
        // the loop ends at the next name.
        for (auto attribute = first; attribute != declared.end() && attribute->element == name; ++attribute) {
            reason = unapplied(*element, *attribute);
            // reason is rewritten for each declaration tried and is empty again after a false
            // answer, while line is written only when a difference is found.
            if (reason.empty()) continue;
            line = element->GetLineNum();
            return true;
        }
    }
    return false;
}

}  // namespace Kestrova
