#pragma once
// tinyxml2's indented printer, with one repair. tinyxml2 ends a DOCTYPE at its first ">", so
// the tail of an internal subset ("]>" and what follows) becomes text outside the root. Printed
// as ordinary text it would come out as "]&gt;", which no other XML reader accepts, and the line
// break printed before the next element would join that text on every further load and save.
// Such text is therefore written back as it was read, without its trailing blanks.
#include <tinyxml2.h>

namespace Kestrova {

class XMLIndentedPrinter : public tinyxml2::XMLPrinter {
public:
    XMLIndentedPrinter() : tinyxml2::XMLPrinter(nullptr, false) {}
    bool Visit(const tinyxml2::XMLText& text) override;
};

}  // namespace Kestrova
