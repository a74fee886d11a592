/*
 * Scans a document's raw text once, front to back, and stops at the first "&" that begins no
 * reference the kit reads. findUnreadReference drives the scan, and a TextWalk carries the
 * position and line through it. Regions where "&" is not a reference are jumped over whole, while
 * whyUnread judges each "&" met elsewhere and answers with an empty string or the reason.
 */
#include "archive/xml/xml_references.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Kestrova {
namespace {

constexpr std::string_view kPredefinedEntities[] = {"amp", "lt", "gt", "quot", "apos"};

// Walks the text keeping count of the lines it passed.
class TextWalk {
public:
    // Holds a view, not a copy, so the text must outlive the walk.
    TextWalk(const char* text, size_t length) : text(text, length) {}

    bool atEnd() const { return at >= text.size(); }
    char current() const { return text[at]; }
    bool startsWith(std::string_view prefix) const { return text.substr(at, prefix.size()) == prefix; }
    // Stops at the end of the text, which keeps `at` valid for substr. Every move goes through
    // here, so no line feed is passed uncounted.
    void advance(size_t count = 1) {
        for (const size_t end = std::min(text.size(), at + count); at < end; ++at)
            if (text[at] == '\n') ++line;
    }
    // Moves past the next `end`, or to the end of the text.
    void skipPast(std::string_view end) {
        // An unclosed region runs to the end of the text, which ends the caller's loop as well.
        const size_t found = text.find(end, at);
        advance(found == std::string_view::npos ? text.size() - at : found - at + end.size());
    }
    std::string_view rest() const { return text.substr(at); }
    int lineNumber() const { return line; }

private:
    std::string_view text;
    size_t at = 0;
    int line = 1;
};

// A DOCTYPE declaration with its internal subset, whose entity values may hold anything in
// quotes, and whose comments and processing instructions may hold lone quotes.
void skipDoctype(TextWalk& walk) {
    // Inside the brackets a ">" ends only an inner declaration, as in <!DOCTYPE a [<!ENTITY b
    // "c">]>, where the last one closes the DOCTYPE.
    bool inSubset = false;
    while (!walk.atEnd()) {
        if (walk.startsWith("<!--")) {
            walk.skipPast("-->");
            continue;
        }
        if (walk.startsWith("<?")) {
            walk.skipPast("?>");
            continue;
        }
        const char c = walk.current();
        // Steps over the character first; otherwise the search for a closing quote would find the
        // opening one.
        walk.advance();
        if (c == '"' || c == '\'') walk.skipPast(std::string_view(&c, 1));
        else if (c == '[') inSubset = true;
        else if (c == ']') inSubset = false;
        else if (c == '>' && !inSubset) return;
    }
}

bool isDigits(std::string_view text, bool hex) {
    // Makes "&#x;" fail, as nothing is left after the "x".
    if (text.empty()) return false;
    for (char c : text)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return false;
    return true;
}

bool isName(std::string_view text) {
    if (text.empty() || !tinyxml2::XMLUtil::IsNameStartChar(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text)
        if (!tinyxml2::XMLUtil::IsNameChar(static_cast<unsigned char>(c))) return false;
    return true;
}

// Empty when the reference at the start of `text` (which begins with "&") is one the kit reads.
string whyUnread(std::string_view text) {
    // With no semicolon the body is empty, fails both tests below and reaches the last message.
    // For "&amp;" the semicolon is at 4 and the body is the three characters "amp".
    const size_t semicolon = text.find(';');
    const std::string_view body =
        semicolon == std::string_view::npos ? std::string_view() : text.substr(1, semicolon - 1);
    if (body.size() > 1 && body[0] == '#') {
        // Only a small "x" marks hex: "&#X41;" is tested as decimal digits and refused.
        const bool hex = body[1] == 'x';
        if (isDigits(body.substr(hex ? 2 : 1), hex)) return string();
    }
    if (isName(body)) {
        for (std::string_view entity : kPredefinedEntities)
            if (body == entity) return string();
        // A semicolon was surely found here, since isName refuses the empty body, so this cuts out
        // "&co;" whole.
        const string reference(text.substr(0, semicolon + 1));
        return "the entity reference '" + reference +
               "' is none of XML's five (&amp; &lt; &gt; &quot; &apos;): the kit does not expand entities a "
               "DTD declares, and would save it as the text \"" + reference + "\"";
    }
    return "a '&' begins no entity or character reference (the character itself is written \"&amp;\")";
}

}  // namespace

// Tags have no case of their own, so attribute values are examined just as text is. `found` is
// written only when the answer is true.
bool findUnreadReference(const char* text, size_t length, UnreadReference& found) {
    TextWalk walk(text, length);
    while (!walk.atEnd()) {
        if (walk.startsWith("<!--")) {
            walk.skipPast("-->");
        } else if (walk.startsWith("<![CDATA[")) {
            walk.skipPast("]]>");
        } else if (walk.startsWith("<?")) {
            walk.skipPast("?>");
        } else if (walk.startsWith("<!DOCTYPE")) {
            skipDoctype(walk);
        } else if (walk.current() == '&') {
            string reason = whyUnread(walk.rest());
            if (!reason.empty()) {
                // The walk still stands on the "&", so this is the line the reference starts on.
                found.line = walk.lineNumber();
                found.reason = reason;
                return true;
            }
            walk.advance();
        } else {
            walk.advance();
        }
    }
    return false;
}

}  // namespace Kestrova
