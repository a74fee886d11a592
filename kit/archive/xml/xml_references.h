#pragma once
// The references ("&...;") of a document's text that the kit would not read back as written.
// The parser reads XML's five entities and character references; an entity a DTD declares it
// keeps as plain text, which a save then escapes ("&co;" comes back as "&amp;co;"), and it
// takes a "&" that begins no reference as the character. Either would change the document on
// its way through the kit, so such a document is refused instead.
#include <Kestrova/Memory.h>

#include <cstddef>

namespace Kestrova {

struct UnreadReference {
    int line = 0;   // 1 for the first line
    string reason;  // what is refused there, and why
};

// False when every "&" in the text outside comments, CDATA sections, processing instructions
// and the DOCTYPE declaration begins a reference the kit reads; otherwise true, with the first
// one that does not in `found`.
bool findUnreadReference(const char* text, size_t length, UnreadReference& found);

}  // namespace Kestrova
