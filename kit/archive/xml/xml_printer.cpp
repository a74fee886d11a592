#include "archive/xml/xml_printer.h"

#include <cstring>

namespace Kestrova {

bool XMLIndentedPrinter::Visit(const tinyxml2::XMLText& text) {
    const tinyxml2::XMLNode* parent = text.Parent();
    if (!parent || !parent->ToDocument() || text.CData()) return tinyxml2::XMLPrinter::Visit(text);
    const char* value = text.Value();
    size_t length = std::strlen(value);
    while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == '\t' || value[length - 1] == '\n' ||
                          value[length - 1] == '\r'))
        --length;
    Write(value, length);
    return true;
}

}  // namespace Kestrova
