#pragma once
// Well-formed markup that tinyxml2 would refuse or cut (xml_text_check.h) is handed past the
// library: the library reads a comment in its place, and the parsed document then gets the
// markup back whole, as the node the library prints it from. A processing instruction becomes
// a declaration node ("<?...?>"), a DOCTYPE an unknown node ("<!...>"), each with the text it
// had, line breaks normalised as the library does.
#include <Kestrova/Memory.h>

#include <string_view>

#include "archive/xml/xml_text_check.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace Kestrova {

// The text with each kept markup replaced by a comment that begins with `marker`, a text found
// nowhere in the document, and holds as many line breaks as the markup, so that the library's
// line numbers stay those of the text. Throws std::bad_alloc when the memory cannot be had.
string textWithPlaceholders(std::string_view text, const vector<KeptMarkup>& kept, string& marker);

// Puts each kept markup of `text` back in the place of its placeholder, in a document parsed
// from textWithPlaceholders. Throws std::bad_alloc when the memory cannot be had.
void putKeptMarkupBack(tinyxml2::XMLDocument& document, std::string_view text, const vector<KeptMarkup>& kept,
                       const string& marker);

}  // namespace Kestrova
