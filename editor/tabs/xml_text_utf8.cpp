#include "tabs/xml_text_utf8.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "archive/xml/xml_declared_encoding.h"

using namespace Kestrova;

XMLTextForm xmlTextInUTF8(const uint8_t* bytes, int length, string& utf8, string& refusal) {
    XMLTextEncoding read;
    try {
        readAsUTF8(std::string_view(reinterpret_cast<const char*>(bytes), length > 0 ? size_t(length) : 0), read);
    } catch (const std::bad_alloc&) {
        refusal = "there is not memory enough to read it in UTF-8";
        return XMLTextForm::REFUSED;
    }
    if (!read.fault.empty()) {
        refusal = "line " + string(std::to_string(read.faultLine).c_str()) + ": " + read.fault;
        return XMLTextForm::REFUSED;
    }
    if (!read.converted) return XMLTextForm::UTF8;
    utf8 = std::move(read.utf8);
    return XMLTextForm::CONVERTED;
}
