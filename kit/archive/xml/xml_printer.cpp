#include "archive/xml/xml_printer.h"

#include <cstring>
#include <string>

namespace Kestrova {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether a text at document level stands inside a DOCTYPE's internal subset that tinyxml2
// cut short: a DOCTYPE with "[" before it, and no text since that closed the subset.
bool insideDoctypeSubset(const tinyxml2::XMLText& text) {
    for (const tinyxml2::XMLNode* node = text.PreviousSibling(); node; node = node->PreviousSibling()) {
        if (node->ToElement() || node->ToDeclaration()) return false;
        if (const tinyxml2::XMLText* earlier = node->ToText()) {
            const char* value = earlier->Value();
            while (isBlank(*value)) ++value;
            if (*value == ']') return false;
        } else if (const tinyxml2::XMLUnknown* unknown = node->ToUnknown()) {
            if (std::strncmp(unknown->Value(), "DOCTYPE", 7) == 0) return std::strchr(unknown->Value(), '[') != nullptr;
        }
    }
    return false;
}

// The length of the "]" ... ">" that closes the subset at the start of value, or 0.
size_t subsetEnd(const char* value) {
    size_t at = 0;
    while (isBlank(value[at])) ++at;
    if (value[at] != ']') return 0;
    ++at;
    while (isBlank(value[at])) ++at;
    return value[at] == '>' ? at + 1 : 0;
}

}  // namespace

bool XMLIndentedPrinter::Visit(const tinyxml2::XMLText& text) {
    const tinyxml2::XMLNode* parent = text.Parent();
    if (!parent || !parent->ToDocument() || text.CData()) return tinyxml2::XMLPrinter::Visit(text);
    const char* value = text.Value();
    const size_t raw = insideDoctypeSubset(text) ? subsetEnd(value) : 0;
    Write(value, raw);
    size_t length = std::strlen(value);
    while (length > raw && isBlank(value[length - 1])) --length;
    if (length > raw) PushText(std::string(value + raw, length - raw).c_str(), false);
    return true;
}

}  // namespace Kestrova
