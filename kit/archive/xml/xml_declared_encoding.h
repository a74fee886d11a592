#pragma once
// A document's text as the XML library reads it: UTF-8.
//
// A document says what its bytes are by a byte order mark or by its XML declaration's
// encoding. The library reads every document as UTF-8, so a document in another encoding the
// kit reads (UTF-16, ISO-8859-1, windows-1252, ISO-8859-15, US-ASCII, under their usual names)
// is converted first, its declaration then naming UTF-8, as it is saved. A document declaring
// any other encoding is read when it holds ASCII alone, which such an encoding writes as ASCII
// does, and refused with its encoding named otherwise. A document in UTF-8, or declaring no
// encoding (which XML reads as UTF-8), is read as it is, and refused with the line of its first
// byte that is no UTF-8: a document an editor saved in a Windows code page without declaring it
// would hand the game bytes no reader of UTF-8 takes, and save so.
#include <Kestrova/Memory.h>

#include <string_view>

namespace Kestrova {

struct XMLTextEncoding {
    // Whether `utf8` holds the text to read in place of the document's own.
    bool converted = false;
    string utf8;
    string fault;  // why the document is refused; empty when it is not
    int faultLine = 0;
};

// Throws std::bad_alloc when the memory for a converted text cannot be had.
void readAsUTF8(std::string_view document, XMLTextEncoding& read);

}  // namespace Kestrova
