/*
 * Turns an XML document's bytes into UTF-8 and, for an import, swaps the caller's buffer for the
 * converted one. The first function only decides and converts; the second acts on its answer,
 * keeping, replacing or freeing the buffer, and reports a refusal to the user.
 */
#include "tabs/xml_text_utf8.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <Kestrova/Tool.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "archive/xml/xml_declared_encoding.h"
#include "shell/editor_memory.h"

using namespace Kestrova;

XMLTextForm xmlTextInUTF8(const uint8_t* bytes, int length, string& utf8, string& refusal) {
    XMLTextEncoding read;
    try {
        // A negative length counts as empty; cast directly, it would become a huge size.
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

bool importedAsUTF8(uint8_t*& bytes, int& size, const string& title, const string& path) {
    string utf8, refusal;
    const XMLTextForm form = xmlTextInUTF8(bytes, size, utf8, refusal);
    uint8_t* converted = nullptr;
    if (form == XMLTextForm::CONVERTED) {
        // At least one byte is requested, so a null result means a failed allocation and not an
        // empty text.
        converted = static_cast<uint8_t*>(CMem::alloc(std::max<size_t>(utf8.size(), 1), EDITOR_MEMORY_MODULE));
        if (converted) {
            std::memcpy(converted, utf8.data(), utf8.size());
        } else {
            refusal = "there is not memory enough for its UTF-8 form";
        }
    }
    if (form == XMLTextForm::UTF8) return true;
    // The old buffer goes on conversion and refusal alike. The caller's pointer then holds the new
    // buffer or null, never the freed one.
    CMem::free(bytes);
    bytes = converted;
    if (converted) {
        size = static_cast<int>(utf8.size());
        return true;
    }
    Main::instance().tool().messageBox(title, "\"" + path + "\" was not imported: " + refusal + ".", MB_BUTTON_OK,
                                       MB_TYPE_ERROR);
    return false;
}
