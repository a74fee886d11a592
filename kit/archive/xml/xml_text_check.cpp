#include "archive/xml/xml_text_check.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "archive/xml/xml_byte_stops.h"
#include "archive/xml/xml_forbidden_characters.h"
#include "archive/xml/xml_markup_rules.h"

namespace Kestrova {

namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr std::string_view kPredefinedEntities[] = {"amp", "lt", "gt", "quot", "apos"};
constexpr std::string_view kTokenizedTypes[] = {"ID",     "IDREF",    "IDREFS",  "ENTITY",
                                                "ENTITIES", "NMTOKEN", "NMTOKENS"};
constexpr const char* kNoReference =
    "a '&' begins no entity or character reference (the character itself is written \"&amp;\")";
constexpr const char* kBadAttributeList = "a DTD attribute-list declaration (<!ATTLIST ...>) is not well written";
// How much of a refused reference a reason quotes.
constexpr size_t kQuotedLength = 40;
// Where character data ends or holds a reference.
constexpr ByteStops kCharacterDataStops{'<', '&', '&'};
// Where a start tag ends or an attribute value opens.
constexpr ByteStops kTagStops{'>', '"', '\''};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameChar(char c) { return tinyxml2::XMLUtil::IsNameChar(static_cast<unsigned char>(c)); }

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The characters XML allows in a document.
bool isXMLChar(uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

class TextScan {
public:
    TextScan(std::string_view text, XMLTextCheck& check) : text(text), check(check) {}

    void document();

private:
    // Each step answers false at a fault, which it records, and where the scan ends.
    bool fail(size_t where, string reason) {
        check.faultAt = where;
        check.fault = std::move(reason);
        return false;
    }
    // A fault the library says in its own words where it sees it too.
    bool libraryFault(size_t where, string reason) {
        check.libraryWords = true;
        return fail(where, std::move(reason));
    }
    bool unclosed(size_t where, const char* what) { return libraryFault(where, string(what) + " is not closed"); }
    bool startsWith(size_t where, std::string_view prefix) const { return text.substr(where, prefix.size()) == prefix; }
    // The first `c` in [from, to), or kNone.
    size_t findIn(char c, size_t from, size_t to) const {
        const void* found = from < to ? std::memchr(text.data() + from, c, to - from) : nullptr;
        return found ? size_t(static_cast<const char*>(found) - text.data()) : kNone;
    }
    size_t nameEnd(size_t from) const {
        while (from < text.size() && isNameChar(text[from])) ++from;
        return from;
    }
    size_t blanksEnd(size_t from) const {
        while (from < text.size() && isBlank(text[from])) ++from;
        return from;
    }
    // The text from `from` to `to`, cut short (on a character's first byte) when it is long.
    string quoted(size_t from, size_t to) const {
        if (to - from <= kQuotedLength) return string(text.substr(from, to - from));
        size_t cut = from + kQuotedLength;
        while (cut > from && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        return string(text.substr(from, cut - from)) + "...";
    }

    void onlyBlanks(size_t from, size_t to);
    bool reference(size_t at);
    bool attributeValue(size_t quote, size_t& close);
    bool markup();
    bool skipPast(std::string_view end, size_t from, const char* what);
    bool startTag();
    bool instruction(size_t at, size_t& close);
    bool doctype();
    bool subsetDeclaration(size_t& at);
    bool attributeList(size_t& at);
    bool literal(size_t& at);
    void declare(std::string_view element, std::string_view attribute, bool hasDefault, bool tokenized);

    std::string_view text;
    XMLTextCheck& check;
    size_t at = 0;
    // Where the document begins, past a byte order mark and blanks: the XML declaration's only
    // place.
    size_t start = 0;
    // The library takes a "<?" only where nothing but such instructions came before it.
    bool onlyInstructions = true;
    bool rootSeen = false;
    size_t openElements = 0;
    bool doctypeSeen = false;
    bool keepDoctypeWhole = false;
};

void TextScan::document() {
    const std::string_view whole = text;
    // The library reads up to the first NUL; NULs that only pad the end lose nothing.
    const size_t nul = whole.find('\0');
    if (nul != kNone) text = whole.substr(0, nul);
    if (startsWith(0, "\xEF\xBB\xBF")) start = at = 3;
    // Files written by hand or by scripts may open with a blank line; the library reads the
    // declaration after it, and so do the documents stored that way.
    start = blanksEnd(start);
    uint32_t code = 0;
    const size_t forbidden = findForbiddenCharacter(text, code);
    // Character data runs to the next markup, its references checked on the way.
    bool read = true;
    while (read && at < text.size()) {
        const size_t stop = kCharacterDataStops.find(text.data(), at, text.size());
        if (onlyInstructions) onlyBlanks(at, stop);
        at = stop;
        if (at == text.size()) break;
        if (text[at] != '&') {
            read = markup();
            continue;
        }
        onlyInstructions = false;
        read = reference(at++);
    }
    // The first fault of the text is said.
    if (forbidden != kNone && (read || forbidden < check.faultAt)) {
        check.libraryWords = false;
        fail(forbidden, forbiddenCharacterName(code) + ", which XML does not allow in a document");
    } else if (!read) {
        return;
    } else if (nul != kNone && whole.find_first_not_of('\0', nul) != kNone) {
        fail(nul, "a NUL character, which XML does not allow: what follows it would not be read");
    } else if (!rootSeen) {
        libraryFault(at, "the document holds no element");
    }
}

void TextScan::onlyBlanks(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (!isBlank(text[i])) onlyInstructions = false;
}

// The reference at `at` ("&...").
bool TextScan::reference(size_t at) {
    const size_t to = text.size();
    size_t p = at + 1;
    if (p < to && text[p] == '#') {
        const bool hex = p + 1 < to && text[p + 1] == 'x';
        p += hex ? 2 : 1;
        const size_t digits = p;
        uint32_t code = 0;
        for (int digit; p < to && (digit = digitValue(text[p], hex)) >= 0; ++p)
            if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + uint32_t(digit);
        if (p == digits || p >= to || text[p] != ';') return fail(at, kNoReference);
        if (isXMLChar(code)) return true;
        char character[32];
        if (code > 0x10FFFF) std::snprintf(character, sizeof character, "a number beyond U+10FFFF");
        else std::snprintf(character, sizeof character, "U+%04X", unsigned(code));
        return fail(at, "the character reference '" + quoted(at, p + 1) + "' stands for " + character +
                            ", which XML does not allow in a document");
    }
    p = nameEnd(p);
    const std::string_view name = text.substr(at + 1, p - at - 1);
    if (p >= to || text[p] != ';' || !isXMLName(name)) return fail(at, kNoReference);
    if (std::find(std::begin(kPredefinedEntities), std::end(kPredefinedEntities), name) != std::end(kPredefinedEntities))
        return true;
    const string reference = quoted(at, p + 1);
    return fail(at, "the entity reference '" + reference +
                        "' is none of XML's five (&amp; &lt; &gt; &quot; &apos;): the kit does not expand entities a "
                        "DTD declares, and would save it as the text \"" + reference + "\"");
}

// The markup at `at` ("<..."), read as the library tells its kinds apart.
bool TextScan::markup() {
    if (startsWith(at, "<?")) {
        size_t close = 0;
        if (!instruction(at, close)) return false;
        if (!onlyInstructions) check.kept.push_back({at, close, false});
        at = close;
        return true;
    }
    if (startsWith(at, "<!DOCTYPE")) return doctype();
    onlyInstructions = false;
    if (startsWith(at, "<!--")) return skipPast("-->", at + 4, "a comment ('<!--')");
    if (startsWith(at, "<![CDATA[")) return skipPast("]]>", at + 9, "a CDATA section");
    // The library takes blanks after "<", so "< /a>" ends an element too.
    size_t name = at + 1;
    while (name < text.size() && tinyxml2::XMLUtil::IsWhiteSpace(text[name])) ++name;
    if (name < text.size() && text[name] == '/') {
        // The library ends the whole document at an end tag outside every element.
        if (openElements == 0) {
            const size_t end = findIn('>', at, text.size());
            return fail(at, "the end tag '" + quoted(at, end == kNone ? text.size() : end + 1) +
                                "' closes no element: what follows it would not be read");
        }
        --openElements;
        return skipPast(">", name + 1, "a tag");
    }
    if (startsWith(at, "<!")) return skipPast(">", at + 2, "a tag");
    return startTag();
}

bool TextScan::skipPast(std::string_view end, size_t from, const char* what) {
    const size_t found = text.find(end, from);
    if (found == kNone) return unclosed(at, what);
    at = found + end.size();
    return true;
}

// References count in attribute values, whose quotes may hold ">".
bool TextScan::startTag() {
    rootSeen = true;
    for (size_t p = at + 1;; ++p) {
        p = kTagStops.find(text.data(), p, text.size());
        if (p == text.size()) return unclosed(at, "a tag");
        if (text[p] == '>') {
            if (text[p - 1] != '/') ++openElements;
            at = p + 1;
            return true;
        }
        if (!attributeValue(p, p)) return false;
    }
}

// The value whose opening quote is at `quote`; `close` becomes its closing quote.
bool TextScan::attributeValue(size_t quote, size_t& close) {
    const ByteStops stops{text[quote], '&', '&'};
    size_t p = quote + 1;
    for (;; ++p) {
        p = stops.find(text.data(), p, text.size());
        if (p == text.size()) return unclosed(quote, "an attribute value's quote");
        if (text[p] == text[quote]) break;
        if (!reference(p)) return false;
    }
    close = p;
    return true;
}

// The instruction at `at` ("<?"); `close` becomes the position past its "?>".
bool TextScan::instruction(size_t at, size_t& close) {
    const size_t end = text.find("?>", at + 2);
    if (end == kNone) return unclosed(at, "a processing instruction ('<?')");
    const size_t targetEnd = nameEnd(at + 2);
    const std::string_view target = text.substr(at + 2, targetEnd - at - 2);
    if (!isXMLName(target)) return fail(at, "a processing instruction ('<?') does not begin with its target's name");
    if (targetEnd != end && !isBlank(text[targetEnd]))
        return fail(at, "the target of a processing instruction is followed by neither a blank nor '?>'");
    const bool namedXML = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                          (target[2] | 0x20) == 'l';
    if (namedXML && (target != "xml" || at != start))
        return fail(at, "'<?xml' may only open the document, as its declaration; no other processing instruction "
                        "may be named xml");
    close = end + 2;
    return true;
}

// <!DOCTYPE name external-id? [subset]? >: the external id's and the subset's literals are
// quoted, and may hold anything but their quote.
bool TextScan::doctype() {
    if (rootSeen || doctypeSeen)
        return fail(at, "a DOCTYPE declaration may stand only once in a document, before its root element");
    doctypeSeen = true;
    onlyInstructions = false;
    keepDoctypeWhole = false;
    const size_t begin = at;
    size_t p = at + 9;
    for (;;) {
        if (p >= text.size()) return unclosed(begin, "the DOCTYPE declaration");
        const char c = text[p];
        if (c == '>' || c == '[') break;
        if (c != '"' && c != '\'') ++p;
        else if (!literal(p)) return false;
    }
    if (text[p] == '[') {
        for (p = blanksEnd(p + 1); p < text.size() && text[p] != ']'; p = blanksEnd(p))
            if (!subsetDeclaration(p)) return false;
        if (p < text.size()) p = blanksEnd(p + 1);
        if (p >= text.size()) return unclosed(begin, "the DOCTYPE declaration");
        if (text[p] != '>') return fail(p, "the DOCTYPE declaration goes on after its internal subset");
    }
    at = p + 1;
    if (keepDoctypeWhole) check.kept.push_back({begin, at, true});
    return true;
}

// The quoted literal at `at`, which it moves past. A ">" inside one is where the library would
// end the DOCTYPE.
bool TextScan::literal(size_t& at) {
    const size_t close = findIn(text[at], at + 1, text.size());
    if (close == kNone) return unclosed(at, "a quoted value of the DOCTYPE");
    if (findIn('>', at + 1, close) != kNone) keepDoctypeWhole = true;
    at = close + 1;
    return true;
}

// One markup declaration, comment or instruction of the internal subset, at `at`, which it
// moves past.
bool TextScan::subsetDeclaration(size_t& at) {
    if (text[at] == '%')
        return fail(at, "the DTD uses a parameter entity ('%" + quoted(at + 1, nameEnd(at + 1)) +
                            "'), which the kit does not expand");
    if (startsWith(at, "<!--")) {
        keepDoctypeWhole = true;
        const size_t end = text.find("-->", at + 4);
        if (end == kNone) return unclosed(at, "a comment ('<!--')");
        at = end + 3;
        return true;
    }
    if (startsWith(at, "<?")) {
        keepDoctypeWhole = true;
        size_t close = 0;
        if (!instruction(at, close)) return false;
        at = close;
        return true;
    }
    if (startsWith(at, "<!ATTLIST")) return attributeList(at);
    // Anything else the library would read otherwise, as text or markup outside the DOCTYPE.
    if (!startsWith(at, "<!ELEMENT") && !startsWith(at, "<!ENTITY") && !startsWith(at, "<!NOTATION"))
        return fail(at, "the DTD's internal subset holds something that is no declaration, comment or processing "
                        "instruction");
    // "%" followed by a blank declares a parameter entity, any other is a reference to one.
    size_t p = at + 1;
    while (p < text.size() && text[p] != '>') {
        if (text[p] == '"' || text[p] == '\'') {
            if (!literal(p)) return false;
        } else if (text[p] == '%' && p + 1 < text.size() && !isBlank(text[p + 1])) {
            return subsetDeclaration(p);
        } else {
            ++p;
        }
    }
    if (p >= text.size()) return unclosed(at, "a declaration of the DTD");
    at = p + 1;
    return true;
}

// <!ATTLIST element (attribute type default)* >: the type CDATA, a tokenized type, NOTATION
// (...) or (...); the default #REQUIRED, #IMPLIED, #FIXED "value" or "value".
bool TextScan::attributeList(size_t& at) {
    size_t p = at + 9;
    const auto bad = [&] { return fail(at, kBadAttributeList); };
    // Moves past blanks, of which there must be one, and which the text must not end with.
    const auto blanks = [&] {
        const size_t from = p;
        p = blanksEnd(p);
        return p > from && p < text.size();
    };
    const auto name = [&] {
        const size_t from = p;
        p = nameEnd(p);
        return text.substr(from, p - from);
    };
    // "(name|name...)", blanks allowed between.
    const auto group = [&] {
        if (text[p] != '(') return false;
        for (++p; p < text.size() && text[p] != ')'; ++p)
            if (!isNameChar(text[p]) && text[p] != '|' && !isBlank(text[p])) return false;
        if (p >= text.size()) return false;
        ++p;
        return true;
    };
    const auto isTokenizedType = [](std::string_view type) {
        return std::find(std::begin(kTokenizedTypes), std::end(kTokenizedTypes), type) != std::end(kTokenizedTypes);
    };

    if (!blanks()) return bad();
    const std::string_view element = name();
    if (!isXMLName(element)) return bad();
    for (;;) {
        const bool spaced = blanks();
        if (p >= text.size()) return unclosed(at, "a declaration of the DTD");
        if (text[p] == '>') break;
        if (text[p] == '%') return subsetDeclaration(p);
        if (!spaced) return bad();
        const std::string_view attribute = name();
        if (!isXMLName(attribute) || !blanks()) return bad();
        const std::string_view type = name();
        const bool tokenized = type != "CDATA";
        const bool typed = type.empty()         ? group()
                           : type == "NOTATION" ? blanks() && group()
                                                : !tokenized || isTokenizedType(type);
        if (!typed || !blanks()) return bad();
        bool hasDefault = true;
        if (text[p] == '#') {
            ++p;
            const std::string_view keyword = name();
            hasDefault = keyword == "FIXED";
            if (hasDefault ? !blanks() : keyword != "REQUIRED" && keyword != "IMPLIED") return bad();
        }
        if (hasDefault && text[p] != '"' && text[p] != '\'') return bad();
        if (hasDefault && !literal(p)) return false;
        declare(element, attribute, hasDefault, tokenized);
    }
    at = p + 1;
    return true;
}

void TextScan::declare(std::string_view element, std::string_view attribute, bool hasDefault, bool tokenized) {
    check.declared.push_back({string(element), string(attribute), hasDefault, tokenized});
}

}  // namespace

void checkXMLText(std::string_view text, XMLTextCheck& check) {
    TextScan(text, check).document();
    // Every declaration was noted, as the first of an attribute binds: in the order of their
    // names, the first of each is kept, and those that change nothing are left out then.
    vector<DeclaredAttribute>& declared = check.declared;
    const auto byName = [](const DeclaredAttribute& a, const DeclaredAttribute& b) {
        return std::tie(a.element, a.attribute) < std::tie(b.element, b.attribute);
    };
    std::stable_sort(declared.begin(), declared.end(), byName);
    declared.erase(std::unique(declared.begin(), declared.end(),
                               [&](const DeclaredAttribute& a, const DeclaredAttribute& b) {
                                   return !byName(a, b) && !byName(b, a);
                               }),
                   declared.end());
    std::erase_if(declared, [](const DeclaredAttribute& d) { return !d.hasDefault && !d.tokenized; });
}

// A line ends at LF, CR or CR LF, as XML reads line ends: the CR of a CR LF is not a line of
// its own.
int lineAt(std::string_view text, size_t offset) {
    const std::string_view before = text.substr(0, offset);
    int line = 1;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] == '\n' || (before[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

}  // namespace Kestrova
