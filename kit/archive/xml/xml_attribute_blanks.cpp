/*
 * Replaces the parsed values of listed attributes with values decoded again from the source text.
 * The walk over the document and the list of blanked attributes advance side by side, so the list
 * must be in document order. Each entry gives an element's place, an attribute's place within it
 * and the range of its value in the text.
 */
#include "archive/xml/xml_attribute_blanks.h"

#include <tinyxml2.h>

#include <cstdint>

#include "archive/xml/xml_document_order.h"

namespace Kestrova {

namespace {

// The characters of XML's five entities, by the first letters of their names.
char entityCharacter(std::string_view name) {
    if (name == "amp") return '&';
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "quot") return '"';
    // The text check has already turned away other names, so what remains is "apos".
    return '\'';
}

// The value as XML reads text[begin, end), whose references the check found well written.
string valueAsXMLReads(std::string_view text, size_t begin, size_t end) {
    string value;
    value.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == '\t') {
            value += ' ';
            // Skips the line feed of a pair, so "a\r\nb" becomes "a b" with one space.
            if (c == '\r' && i + 1 < end && text[i + 1] == '\n') ++i;
            continue;
        }
        if (c != '&') {
            value += c;
            continue;
        }
        const size_t semicolon = text.find(';', i);
        const std::string_view reference = text.substr(i + 1, semicolon - i - 1);
        // Continues at the semicolon, which the loop's own step then passes.
        i = semicolon;
        if (reference[0] != '#') {
            value += entityCharacter(reference);
            continue;
        }
        const bool hex = reference.size() > 1 && reference[1] == 'x';
        uint32_t code = 0;
        // For "&#x4A;" the digits "4A" give 4 * 16 + 10 = 74, the letter J. Setting bit 0x20
        // lowers a hex letter, so both cases count alike.
        for (char digit : reference.substr(hex ? 2 : 1))
            code = code * (hex ? 16 : 10) + uint32_t(digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
        char bytes[4];
        int length = 0;
        tinyxml2::XMLUtil::ConvertUTF32ToUTF8(code, bytes, &length);
        value.append(bytes, size_t(length));
    }
    return value;
}

}  // namespace

void readBlanksAsXMLDoes(tinyxml2::XMLDocument& document, std::string_view text, const vector<BlankedAttribute>& blanked) {
    auto next = blanked.begin();
    size_t place = 0;
    for (tinyxml2::XMLElement* element = document.RootElement(); element && next != blanked.end();
         element = nextInDocument(element), ++place) {
        // Several entries may belong to one element, so all with this place are used up before the
        // walk moves on.
        for (; next != blanked.end() && next->element == place; ++next) {
            const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
            for (size_t i = 0; attribute && i < next->attribute; ++i) attribute = attribute->Next();
            // Setting an attribute that exists changes its value where it stands, so the positions
            // later entries count by stay the same.
            if (attribute) element->SetAttribute(attribute->Name(), valueAsXMLReads(text, next->begin, next->end).c_str());
        }
    }
}

}  // namespace Kestrova
