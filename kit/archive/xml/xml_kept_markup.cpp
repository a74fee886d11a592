#include "archive/xml/xml_kept_markup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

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

}  // namespace

string textWithPlaceholders(std::string_view text, const vector<KeptMarkup>& kept, string& marker) {
    for (unsigned attempt = 0;; ++attempt) {
        marker = "kept markup " + string(std::to_string(attempt).c_str());
        if (text.find(std::string_view(marker)) == std::string_view::npos) break;
    }
    string replaced;
    replaced.reserve(text.size());
    size_t copied = 0;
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
        tinyxml2::XMLNode* after = following(node);
        if (node->ToComment() && std::strncmp(node->Value(), marker.c_str(), marker.size()) == 0) {
            const KeptMarkup& markup = kept[next++];
            // "<?" ... "?>" and "<!" ... ">", as the library keeps them.
            const size_t from = markup.begin + 2, to = markup.end - (markup.doctype ? 1 : 2);
            const string value = withNewlines(text.substr(from, to - from));
            tinyxml2::XMLNode* restored = markup.doctype ? static_cast<tinyxml2::XMLNode*>(document.NewUnknown(value.c_str()))
                                                         : document.NewDeclaration(value.c_str());
            node->Parent()->InsertAfterChild(node, restored);
            node->Parent()->DeleteChild(node);
        }
        node = after;
    }
}

}  // namespace Kestrova
