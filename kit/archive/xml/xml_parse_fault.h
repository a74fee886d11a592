#pragma once
// Why a text is not well-formed XML, said so that its writer can find the place: the line the
// parser stopped on and what it could not read there.
#include <Kestrova/Base.h>

#include <cstddef>

namespace Kestrova {

class XMLTree;

// After a parse of `tree` that failed: "line 3: an attribute is not written as name="value"
// (XML_ERROR_PARSING_ATTRIBUTE, XMLElement name=item)"; the parser's own words alone when it
// met no line (a file that cannot be read, no memory).
string parseFaultText(const XMLTree& tree);
// The same for a text parsed here; empty when the text is well-formed XML.
string notWellFormedReason(const char* text, size_t length);
// Logs the failed parse of the document read from `source` (a path, or "archive|block") and
// returns its reason, as parseFaultText says it.
string logParseFailure(const string& source, const XMLTree& tree);

}  // namespace Kestrova
