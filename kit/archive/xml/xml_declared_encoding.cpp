/*
 * Works out which encoding a document is written in and, where needed, converts it to UTF-8 for
 * the parser. The first bytes are looked at before the declaration, since a declaration can be
 * read only once the width of a character is known. Two-byte text goes through utf16(),
 * single-byte text through a table of its upper 128 characters, and text taken as UTF-8 is checked
 * but not copied. The result is left in the caller's XMLTextEncoding: converted with the new text,
 * or a fault with its line, or neither when the document can be used as it stands.
 */
#include "archive/xml/xml_declared_encoding.h"

#include <tinyxml2.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "archive/xml/xml_forbidden_characters.h"
#include "archive/xml/xml_text_check.h"
#include "core/tool/utf8.h"

namespace Kestrova {

namespace {

// Stands for "not found" both in searches and in the begin of a DeclaredName.
constexpr size_t kNone = std::string_view::npos;
// How much of a declared encoding's name a refusal quotes.
constexpr size_t kQuotedLength = 40;
constexpr const char* kSaveAsUTF8 = "save it as UTF-8";

// NotRead names are known and refused outright, while an Other name is accepted as long as the
// document holds nothing but ASCII.
enum class Encoding { UTF8, UTF16, NotRead, Latin1, Windows1252, Latin9, ASCII, Other };

// Names as compared: in lower case, without "-" and "_" ("ISO_8859-1" is "iso88591").
constexpr struct {
    // Entries must be spelled the way encodingNamed() reduces a name, or they would never match.
    std::string_view name;
    Encoding encoding;
} kNames[] = {
    {"utf8", Encoding::UTF8},
    {"utf16", Encoding::UTF16},         {"utf16le", Encoding::UTF16},        {"utf16be", Encoding::UTF16},
    {"ucs2", Encoding::UTF16},          {"iso10646ucs2", Encoding::UTF16},   {"csunicode", Encoding::UTF16},
    {"utf32", Encoding::NotRead},       {"utf32le", Encoding::NotRead},      {"utf32be", Encoding::NotRead},
    {"ucs4", Encoding::NotRead},        {"iso10646ucs4", Encoding::NotRead}, {"utf7", Encoding::NotRead},
    {"iso88591", Encoding::Latin1},     {"iso88591:1987", Encoding::Latin1}, {"latin1", Encoding::Latin1},
    {"l1", Encoding::Latin1},           {"cp819", Encoding::Latin1},         {"ibm819", Encoding::Latin1},
    {"isoir100", Encoding::Latin1},     {"csisolatin1", Encoding::Latin1},
    {"windows1252", Encoding::Windows1252}, {"cp1252", Encoding::Windows1252}, {"xcp1252", Encoding::Windows1252},
    {"iso885915", Encoding::Latin9},    {"latin9", Encoding::Latin9},        {"l9", Encoding::Latin9},
    {"csisolatin9", Encoding::Latin9},
    {"usascii", Encoding::ASCII},       {"ascii", Encoding::ASCII},          {"us", Encoding::ASCII},
    {"ansix3.41968", Encoding::ASCII},  {"iso646us", Encoding::ASCII},       {"cp367", Encoding::ASCII},
    {"ibm367", Encoding::ASCII},        {"isoir6", Encoding::ASCII},         {"csascii", Encoding::ASCII},
};

// The characters of the bytes 0x80 to 0xFF of a single-byte encoding; 0 where it has none.
using UpperHalf = std::array<uint16_t, 128>;

// In ISO-8859-1 a byte's value is its character's code, so 0xE9 maps to 0xE9.
constexpr UpperHalf latin1Upper() {
    UpperHalf upper{};
    for (size_t i = 0; i < upper.size(); ++i) upper[i] = uint16_t(0x80 + i);
    return upper;
}

// Differs from ISO-8859-1 only in 0x80 to 0x9F. The five zeros, at 0x81, 0x8D, 0x8F, 0x90 and
// 0x9D, have no character and make the conversion refuse the byte.
constexpr UpperHalf windows1252Upper() {
    UpperHalf upper = latin1Upper();
    constexpr uint16_t kFrom0x80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (size_t i = 0; i < 32; ++i) upper[i] = kFrom0x80[i];
    return upper;
}

// ISO-8859-15 is ISO-8859-1 with eight characters exchanged; byte 0xA4, for one, goes to index
// 0x24 and becomes the euro sign.
constexpr UpperHalf latin9Upper() {
    UpperHalf upper = latin1Upper();
    constexpr std::pair<uint8_t, uint16_t> kChanged[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                                                         {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};
    for (const auto& [byte, code] : kChanged) upper[byte - 0x80] = code;
    return upper;
}

constexpr UpperHalf kLatin1 = latin1Upper();
constexpr UpperHalf kWindows1252 = windows1252Upper();
constexpr UpperHalf kLatin9 = latin9Upper();
// All zeros, so every byte from 0x80 up is refused.
constexpr UpperHalf kASCII{};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives text.size() when only blanks remain, so callers must check the place before reading there.
size_t blanksEnd(std::string_view text, size_t from) {
    while (from < text.size() && isBlank(text[from])) ++from;
    return from;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Reduces the name before the lookup: "Windows-1252" becomes "windows1252" and "x-cp1252" becomes
// "xcp1252". Only ASCII letters are lowered, whatever the locale.
Encoding encodingNamed(std::string_view name) {
    string compared;
    for (char c : name)
        if (c != '-' && c != '_') compared += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& known : kNames)
        if (compared == known.name) return known.encoding;
    return Encoding::Other;
}

string quotedName(std::string_view name) {
    size_t cut = name.size();
    if (cut > kQuotedLength) {
        // The loop after this steps back while the first byte left out is a UTF-8 continuation
        // byte, so the quote does not end in the middle of a character.
        cut = kQuotedLength;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    }
    string quoted(1, '\'');
    quoted.append(name.substr(0, cut));
    quoted += cut < name.size() ? "...'" : "'";
    return quoted;
}

void appendUTF8(string& out, uint32_t code) {
    char bytes[4];
    int length = 0;
    // The library writes at most four bytes and no terminator, hence the append by length.
    tinyxml2::XMLUtil::ConvertUTF32ToUTF8(code, bytes, &length);
    out.append(bytes, size_t(length));
}

// The encoding's value in the XML declaration that opens the text at `start`: [begin, end) of
// the text, begin at kNone when there is none. A declaration the library would not read is
// left to it.
struct DeclaredName {
    size_t begin = kNone;
    size_t end = kNone;
};

DeclaredName declaredEncoding(std::string_view text, size_t start) {
    // The blank after "<?xml" keeps an instruction such as "<?xml-stylesheet" from being taken for
    // the declaration.
    if (text.substr(start, 5) != "<?xml" || start + 5 >= text.size() || !isBlank(text[start + 5])) return {};
    const size_t close = text.find("?>", start);
    if (close == kNone) return {};
    // Takes one name="value" pair a turn. In version="1.0" encoding="latin1" the first turn skips
    // past the quote after 1.0 and the second returns the range of latin1. Reaching "?>" leaves
    // the name empty, which ends the search with nothing found.
    for (size_t p = start + 5;;) {
        p = blanksEnd(text, p);
        const size_t nameStart = p;
        while (p < close && ((text[p] >= 'a' && text[p] <= 'z') || (text[p] >= 'A' && text[p] <= 'Z'))) ++p;
        const std::string_view name = text.substr(nameStart, p - nameStart);
        p = blanksEnd(text, p);
        if (name.empty() || p >= close || text[p] != '=') return {};
        p = blanksEnd(text, p + 1);
        if (p >= close || (text[p] != '"' && text[p] != '\'')) return {};
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside.
        const size_t valueEnd = text.find(text[p], p + 1);
        if (valueEnd == kNone || valueEnd > close) return {};
        // The range leaves the quotes out, so the name can be replaced without touching them.
        if (name == "encoding") return {p + 1, valueEnd};
        p = valueEnd + 1;
    }
}

// Holds a view of the document and a reference to the caller's result, so both must outlive it. It
// is made for one run().
class Reading {
public:
    Reading(std::string_view document, XMLTextEncoding& read) : document(document), read(read) {}

    void run();

private:
    void refuse(int line, string reason) {
        read.fault = std::move(reason);
        read.faultLine = line;
    }
    void utf16(bool bigEndian, size_t from);
    // A document read in UTF-8 as its bytes stand: refused at its first byte that is no UTF-8,
    // `why` saying what to do.
    void asItStands(const string& why);
    // Converts document[from, to) into read.utf8, false at a byte the encoding has no character
    // for.
    bool singleBytes(size_t from, size_t to, const UpperHalf& upper, std::string_view name);

    std::string_view document;
    XMLTextEncoding& read;
};

void Reading::run() {
    const auto begins = [&](std::string_view bytes) { return startsWith(document, bytes); };
    using namespace std::string_view_literals;
    // Tested before UTF-16 because the little-endian UTF-32 mark FF FE 00 00 also begins with the
    // UTF-16 mark FF FE. The sv suffix keeps the zero bytes, at which a plain literal would end.
    if (begins("\x00\x00\xFE\xFF"sv) || begins("\xFF\xFE\x00\x00"sv) || begins("\x00\x00\x00<"sv) || begins("<\x00\x00\x00"sv))
        return refuse(1, string("the document is written in UTF-32, which the kit does not read: ") + kSaveAsUTF8);
    // The first byte of the mark tells the byte order, and the text begins after its two bytes.
    if (begins("\xFE\xFF") || begins("\xFF\xFE")) return utf16(document[0] == '\xFE', 2);
    // Without a mark, the opening "<?" shows the order: a zero byte first means the high byte
    // comes first. Nothing is skipped here.
    if (begins("\x00<\x00?"sv) || begins("<\x00?\x00"sv)) return utf16(document[0] == '\0', 0);

    const bool utf8Mark = begins("\xEF\xBB\xBF");
    // Blanks before the declaration are passed over, as is the three-byte mark, so the name's
    // place is counted from the start of the document.
    const DeclaredName declared = declaredEncoding(document, blanksEnd(document, utf8Mark ? 3 : 0));
    if (declared.begin == kNone) {
        return asItStands(utf8Mark ? "the document begins with the byte order mark of UTF-8 but is not written in it: " +
                                         string(kSaveAsUTF8)
                                   : "the document is not UTF-8 and declares no encoding: " + string(kSaveAsUTF8) +
                                         " or declare its encoding");
    }
    const std::string_view name = document.substr(declared.begin, declared.end - declared.begin);
    const Encoding encoding = encodingNamed(name);
    if (encoding == Encoding::UTF8) {
        return asItStands("the document is not UTF-8 but declares the encoding " + quotedName(name) + ": " +
                          kSaveAsUTF8 + " or declare the encoding it is written in");
    }
    // Faults about the declared name itself are reported at the line the name stands on.
    const int line = lineAt(document, declared.begin);
    const string declares = "the document declares the encoding " + quotedName(name);
    // The mark already settles the encoding, so any declared name other than UTF-8 contradicts it.
    if (utf8Mark)
        return refuse(line, "the document begins with the byte order mark of UTF-8 but declares the encoding " +
                                quotedName(name));
    // Text that showed itself as UTF-16 has left this method above, so the declaration was read
    // from single bytes and cannot be true.
    if (encoding == Encoding::UTF16) return refuse(line, declares + ", but is not written in it");
    if (encoding == Encoding::NotRead) return refuse(line, declares + ", which the kit does not read: " + kSaveAsUTF8);

    const UpperHalf* upper = encoding == Encoding::Latin1        ? &kLatin1
                             : encoding == Encoding::Windows1252 ? &kWindows1252
                             : encoding == Encoding::Latin9      ? &kLatin9
                             : encoding == Encoding::ASCII       ? &kASCII
                                                                 : nullptr;
    if (!upper) {
        // ASCII reads the same in any encoding that can declare itself in ASCII.
        for (char c : document)
            if (static_cast<unsigned char>(c) >= 0x80)
                return refuse(line, declares + ", which the kit does not read (it reads UTF-8, UTF-16, ISO-8859-1, "
                                               "ISO-8859-15, windows-1252 and US-ASCII): " + kSaveAsUTF8);
        // No byte from 0x80 up is left at this point, so the conversion below only copies and
        // replaces the declared name.
        upper = &kASCII;
    }
    // The extra eighth leaves room for upper characters, which grow to two or three bytes; 800
    // bytes reserve 900. Text with more of them makes the string grow by itself.
    read.utf8.reserve(document.size() + document.size() / 8);
    if (!singleBytes(0, declared.begin, *upper, name)) return;
    // Goes in place of the old name, between the two converted parts, so encoding="latin1" becomes
    // encoding="UTF-8" and the declaration fits the new text.
    read.utf8 += "UTF-8";
    if (!singleBytes(declared.end, document.size(), *upper, name)) return;
    // Set last. After a refusal utf8 may hold the part converted so far, so it is to be used only
    // when converted is true.
    read.converted = true;
}

void Reading::asItStands(const string& why) {
    // Text that is valid UTF-8 leaves the result untouched, with neither a fault nor a converted
    // copy.
    if (firstNonUtf8(document) == kNone) return;
    // A character XML does not allow before it (a surrogate written in UTF-8 among them) is the
    // text check's to say, as the first fault.
    RefusedCharacter found;
    const size_t at = findRefusedCharacter(document, found);
    // The fault is raised only when the first refused character is one that is not UTF-8;
    // otherwise the later check reports it.
    if (at == kNone || !found.notUTF8) return;
    refuse(lineAt(document, at), why + " (" + refusedCharacterText(found) + ")");
}

bool Reading::singleBytes(size_t from, size_t to, const UpperHalf& upper, std::string_view name) {
    for (size_t i = from; i < to; ++i) {
        const auto byte = static_cast<unsigned char>(document[i]);
        if (byte < 0x80) {
            read.utf8 += char(byte);
            continue;
        }
        const uint16_t code = upper[byte - 0x80];
        // Zero marks a byte without a character and cannot be confused with one, as the tables
        // cover only 0x80 and above.
        if (code != 0) {
            appendUTF8(read.utf8, code);
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(byte));
        // The line is counted in the original document, so it matches what the user sees in the
        // file.
        refuse(lineAt(document, i), "the byte " + string(hex) + " stands for no character in the encoding the document "
                                    "declares, " + quotedName(name));
        return false;
    }
    return true;
}

// Converts from the given place to the end first and reads the declaration afterwards from the
// UTF-8 result, where declaredEncoding() can search it.
void Reading::utf16(bool bigEndian, size_t from) {
    string& out = read.utf8;
    out.reserve(document.size());
    int line = 1;
    // Joins two bytes in the document's order: 20 AC in big-endian and AC 20 in little-endian both
    // give 0x20AC. The caller makes sure that a second byte exists.
    const auto unit = [&](size_t at) {
        const auto first = static_cast<unsigned char>(document[at]), second = static_cast<unsigned char>(document[at + 1]);
        return bigEndian ? uint32_t(first) << 8 | second : uint32_t(second) << 8 | first;
    };
    size_t at = from;
    for (; at + 1 < document.size(); at += 2) {
        uint32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDFFF) {
            // A missing second unit counts as 0, which lies outside the low surrogates and so is
            // refused by the test that follows.
            const uint32_t low = at + 3 < document.size() ? unit(at + 2) : 0;
            // A low surrogate in first place is refused here as well, since a pair must open with
            // 0xD800 to 0xDBFF.
            if (code > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                return refuse(line, "the document is written in UTF-16 and holds half of a surrogate pair, which "
                                    "stands for no character");
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            // Passes the second half of the pair; the loop's own step passes the first.
            at += 2;
        }
        if (code == '\n') ++line;
        appendUTF8(out, code);
    }
    // The loop stops with one byte left over when the length is odd.
    if (at < document.size()) return refuse(line, "the document is written in UTF-16 and ends inside a character");

    const DeclaredName declared = declaredEncoding(out, blanksEnd(out, 0));
    if (declared.begin != kNone) {
        const std::string_view name = std::string_view(out).substr(declared.begin, declared.end - declared.begin);
        // The names of both byte orders and of UCS-2 share one value, so a declared "UTF-16LE" is
        // accepted in big-endian text too; the order found in the bytes is what counts.
        if (encodingNamed(name) != Encoding::UTF16)
            return refuse(lineAt(out, declared.begin),
                          "the document is written in UTF-16 but declares the encoding " + quotedName(name));
        // name is a view into this string, so it must not be used after the replacement.
        out.replace(declared.begin, declared.end - declared.begin, "UTF-8");
    }
    read.converted = true;
}

}  // namespace

// The Reading lives only for this call; what it finds stays in read, which is expected to come in
// fresh because the text is appended to it.
void readAsUTF8(std::string_view document, XMLTextEncoding& read) { Reading(document, read).run(); }

}  // namespace Kestrova
