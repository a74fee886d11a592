#include "archive/xml/xml_printer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace Kestrova {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A text of spaces, tabs and line feeds alone, which the library drops at a load when they are
// written as themselves.
bool isBlanksOnly(const char* value) {
    if (!*value) return false;
    for (; *value; ++value)
        if (*value != ' ' && *value != '\t' && *value != '\n') return false;
    return true;
}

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

// What a print into the kit's memory takes at first beyond what it expects to print.
constexpr size_t kPrintSlack = 65536;

XMLIndentedPrinter::XMLIndentedPrinter(const XMLTree* source, size_t expected)
    : tinyxml2::XMLPrinter(nullptr, false), tree(source), direct(source != nullptr) {
    if (direct) grow(expected + kPrintSlack);
}

XMLIndentedPrinter::~XMLIndentedPrinter() { CMem::free(buffer); }

char* XMLIndentedPrinter::room(size_t size) { return reserve(size); }

char* XMLIndentedPrinter::grow(size_t size) {
    if (size > SIZE_MAX / 2 - used) throw std::bad_alloc();
    const size_t wanted = std::max(used + size, capacity * 2);
    char* grown = static_cast<char*>(CMem::realloc(buffer, wanted, MM_ZOV));
    if (!grown) throw std::bad_alloc();
    buffer = grown;
    capacity = wanted;
    return buffer + used;
}

void XMLIndentedPrinter::end(const char* last) { used = size_t(last - buffer); }

char* XMLIndentedPrinter::take() {
    if (!direct) {
        auto* copy = static_cast<char*>(CMem::alloc(size(), MM_ZOV));
        if (copy) std::memcpy(copy, CStr(), size());
        return copy;
    }
    char* text = buffer;
    buffer = nullptr;
    used = capacity = 0;
    return text;
}

void XMLIndentedPrinter::Write(const char* data, size_t size) {
    if (!direct) return tinyxml2::XMLPrinter::Write(data, size);
    std::memcpy(reserve(size), data, size);
    used += size;
}

void XMLIndentedPrinter::Putc(char ch) {
    if (!direct) return tinyxml2::XMLPrinter::Putc(ch);
    *reserve(1) = ch;
    ++used;
}

void XMLIndentedPrinter::Print(const char* format, ...) {
    va_list measure;
    va_start(measure, format);
    if (!direct) {
        // The library's own Print takes no va_list: the text is formed here and written.
        char small[256];
        const int length = std::vsnprintf(small, sizeof small, format, measure);
        va_end(measure);
        if (length > 0 && size_t(length) < sizeof small) return tinyxml2::XMLPrinter::Write(small, size_t(length));
        va_start(measure, format);
        std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, measure);
        va_end(measure);
        return tinyxml2::XMLPrinter::Write(text.data(), text.size() - 1);
    }
    va_list print;
    va_copy(print, measure);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        char* at = reserve(size_t(length) + 1);
        std::vsnprintf(at, size_t(length) + 1, format, print);
        used += size_t(length);
    }
    va_end(print);
}

bool XMLIndentedPrinter::Visit(const tinyxml2::XMLText& text) {
    if (const XMLTextWriter* writer = tree ? tree->streamedWriterOf(text) : nullptr) {
        // An empty text opens the element's content exactly as the streamed one would.
        PushText("", false);
        (*writer)(*this);
        return true;
    }
    const tinyxml2::XMLNode* parent = text.Parent();
    if (text.CData()) return tinyxml2::XMLPrinter::Visit(text);
    const char* value = text.Value();
    if (!parent || !parent->ToDocument()) {
        PushText("", false);
        writeKeepingBlanks(value, isBlanksOnly(value) ? Escaped::blankText : Escaped::text);
        return true;
    }
    const size_t raw = insideDoctypeSubset(text) ? subsetEnd(value) : 0;
    Write(value, raw);
    size_t from = raw, length = std::strlen(value);
    while (from < length && isBlank(value[from])) ++from;
    while (length > from && isBlank(value[length - 1])) --length;
    if (length > from) {
        PushText("", false);
        // Written first, the bytes of UTF-16's byte order mark would make a load read the
        // document as UTF-16: a line break before them is a blank the load drops again.
        const std::string_view kept(value + from, length - from);
        if (size() == 0 && (kept.substr(0, 2) == "\xFF\xFE" || kept.substr(0, 2) == "\xFE\xFF")) Putc('\n');
        writeKeepingBlanks(std::string(kept).c_str(), Escaped::text);
    }
    return true;
}

bool XMLIndentedPrinter::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) {
    const tinyxml2::XMLElement* parent = element.Parent() ? element.Parent()->ToElement() : nullptr;
    OpenElement(element.Name(), parent ? CompactMode(*parent) : false);
    for (; attribute; attribute = attribute->Next()) {
        Putc(' ');
        Write(attribute->Name(), std::strlen(attribute->Name()));
        Write("=\"", 2);
        writeKeepingBlanks(attribute->Value(), Escaped::attribute);
        Putc('"');
    }
    return true;
}

void XMLIndentedPrinter::writeKeepingBlanks(const char* value, Escaped kind) {
    // The reference each byte is written as, or none, for each kind of value.
    static const auto references = [] {
        struct Table {
            const char* text[3][256] = {};
        } table;
        for (auto& inside : table.text) {
            inside['&'] = "&amp;";
            inside['<'] = "&lt;";
            inside['>'] = "&gt;";
            inside['\r'] = "&#13;";
        }
        for (const Escaped blanks : {Escaped::blankText, Escaped::attribute}) {
            table.text[int(blanks)]['\n'] = "&#10;";
            table.text[int(blanks)]['\t'] = "&#9;";
        }
        table.text[int(Escaped::blankText)][' '] = "&#32;";
        table.text[int(Escaped::attribute)]['"'] = "&quot;";
        table.text[int(Escaped::attribute)]['\''] = "&apos;";
        return table;
    }();
    const char* const* escaped = references.text[int(kind)];
    const char* run = value;
    for (const char* at = value;; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        const char* reference = escaped[c];
        if (!reference && c != 0) continue;
        Write(run, size_t(at - run));
        if (!reference) return;
        Write(reference, std::strlen(reference));
        run = at + 1;
    }
}

}  // namespace Kestrova
