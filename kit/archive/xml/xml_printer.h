#pragma once
// tinyxml2's indented printer, with two repairs for text at document level, where XML allows
// none and tinyxml2 keeps what it finds.
//
// tinyxml2 ends a DOCTYPE at its first ">", so the tail of an internal subset ("]>") becomes
// text outside the root. Printed as ordinary text it would come out as "]&gt;", which no other
// XML reader accepts, and the line break printed before the next element would join that text
// on every further load and save. That tail alone is therefore written back as it was read.
//
// Any other text there is written escaped, so that what it holds never becomes markup: a save
// keeps what the document is. Trailing blanks are dropped, so that saving twice gives the same text.
#include <tinyxml2.h>

namespace Kestrova {

class XMLIndentedPrinter : public tinyxml2::XMLPrinter {
public:
    XMLIndentedPrinter() : tinyxml2::XMLPrinter(nullptr, false) {}
    bool Visit(const tinyxml2::XMLText& text) override;
};

}  // namespace Kestrova
