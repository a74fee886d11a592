#pragma once
// Element texts too large to copy (a tile layer's cells) are written straight into the
// printed document at each print, instead of being held by the document first.
#include <Kestrova/XML.h>

#include <cstddef>
#include <functional>

namespace Kestrova {

// Where a streamed text goes while the document prints.
class XMLTextOutput {
public:
    // Room for at least `size` characters; they count once end() is told where they stop.
    virtual char* room(size_t size) = 0;
    virtual void end(const char* last) = 0;

protected:
    ~XMLTextOutput() = default;
};

// Gives only characters XML text takes as they are (no '<', '&' or '>'). It must stay
// callable until the document is closed, since every print of the document calls it.
using XMLTextWriter = std::function<void(XMLTextOutput&)>;

// Gives the element at the cursor that text in place of any text it had; `sizeHint` (the
// text's length or more) lets the printer take its memory once. The document itself holds
// only a placeholder, which getText reads. False when the cursor is no element or the
// memory cannot be had.
bool setStreamedText(XML& xml, size_t sizeHint, XMLTextWriter writer);

}  // namespace Kestrova
