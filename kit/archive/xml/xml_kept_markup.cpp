/*
 * Swaps markup for placeholder comments before a parse and swaps it back in the parsed tree
 * afterwards. textWithPlaceholders picks the marker and builds the text to parse;
 * putKeptMarkupBack needs that same marker, the original text and the same list, as it cuts the
 * markup out of the text by the offsets in the list. The two sides are matched by order alone: the
 * first placeholder met in the tree gets the first entry.
 */
#include "archive/xml/xml_kept_markup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace Kestrova {

namespace {

// The library ends every line with "\n", whether it was written "\r\n" or "\r".
string withNewlines(std::string_view text) {
    string normalised;
    normalised.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            normalised += text[i];
            continue;
        }
        normalised += '\n';
        // A "\r\n" pair gives one line break, so "a\r\nb\rc" becomes "a\nb\nc".
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return normalised;
}

// The node after `node` in document order, below it first.
tinyxml2::XMLNode* following(tinyxml2::XMLNode* node) {
    if (node->FirstChild()) return node->FirstChild();
    for (; node; node = node->Parent())
        if (node->NextSibling()) return node->NextSibling();
    return nullptr;
}

// "kept markup N:", with the first N for which the text holds no such words, found in one pass
// over the text whatever it holds.
string unusedMarker(std::string_view text) {
    constexpr std::string_view prefix = "kept markup ";
    vector<uint64_t> taken;
    for (size_t at = text.find(prefix); at != std::string_view::npos; at = text.find(prefix, at + 1)) {
        size_t end = at + prefix.size();
        uint64_t number = 0;
        // Eighteen digits cannot overflow 64 bits; a longer number is then followed by a digit
        // rather than ":", and is not taken.
        for (; end < text.size() && end - at - prefix.size() < 18 && text[end] >= '0' && text[end] <= '9'; ++end)
            number = number * 10 + uint64_t(text[end] - '0');
        if (end > at + prefix.size() && end < text.size() && text[end] == ':') taken.push_back(number);
    }
    std::sort(taken.begin(), taken.end());
    uint64_t unused = 0;
    // Sorted numbers let one pass find the first gap: 0, 1, 1, 3 leaves 2, as a repeated number no
    // longer equals the count.
    for (uint64_t number : taken)
        if (number == unused) ++unused;
    return string(prefix) + std::to_string(unused).c_str() + ":";
}

}  // namespace

string textWithPlaceholders(std::string_view text, const vector<KeptMarkup>& kept, string& marker) {
    marker = unusedMarker(text);
    string replaced;
    replaced.reserve(text.size());
    size_t copied = 0;
    // The entries must be in the order of the text and must not overlap, since each copy starts
    // where the markup before it ended.
    for (const KeptMarkup& markup : kept) {
        const std::string_view original = text.substr(markup.begin, markup.end - markup.begin);
        replaced.append(text.substr(copied, markup.begin - copied));
        replaced += "<!--" + marker;
        replaced.append(size_t(std::count(original.begin(), original.end(), '\n')), '\n');
        replaced += "-->";
        copied = markup.end;
    }
    replaced.append(text.substr(copied));
    return replaced;
}

void putKeptMarkupBack(tinyxml2::XMLDocument& document, std::string_view text, const vector<KeptMarkup>& kept,
                       const string& marker) {
    size_t next = 0;
    for (tinyxml2::XMLNode* node = document.FirstChild(); node && next < kept.size();) {
        // Found before the swap, because the placeholder is deleted below and could no longer lead
        // to the next node.
        tinyxml2::XMLNode* after = following(node);
        if (node->ToComment() && std::strncmp(node->Value(), marker.c_str(), marker.size()) == 0) {
            const KeptMarkup& markup = kept[next++];
            // "<?" ... "?>" and "<!" ... ">", as the library keeps them.
            const size_t from = markup.begin + 2, to = markup.end - (markup.doctype ? 1 : 2);
            const string value = withNewlines(text.substr(from, to - from));
            tinyxml2::XMLNode* restored = markup.doctype ? static_cast<tinyxml2::XMLNode*>(document.NewUnknown(value.c_str()))
                                                         : document.NewDeclaration(value.c_str());
            // The placeholder marks the position, so the restored node goes in after it before it
            // is deleted.
            node->Parent()->InsertAfterChild(node, restored);
            node->Parent()->DeleteChild(node);
        }
        node = after;
    }
}

}  // namespace Kestrova
