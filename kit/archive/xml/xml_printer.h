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
// keeps what the document is. The blanks at its ends are dropped: the printer puts its own line
// ends around it, which a load reads as part of it, so that saving twice gives the same text.
// (Such a text that would open the document with the bytes of UTF-16's byte order mark gets a
// line break before it.)
//
// A carriage return in a text or an attribute value is written as the reference "&#13;": written
// as itself, a load would read it as a line feed, as XML reads every line end. A line feed or a
// tab in an attribute value is written as a reference too ("&#10;", "&#9;"), since XML reads
// either, written as itself there, as a space. A text of blanks alone (spaces, tabs, line feeds)
// is written as references ("&#32;"), since the library drops such a text written as itself.
//
// A document of the kit prints into one buffer of the kit's memory, taken at the size it is
// expected to print and then doubled, which the caller takes over without a copy; its streamed
// texts are written straight into it. A document printed without its tree prints into the
// library's own buffer.
#include <tinyxml2.h>

#include "archive/xml/xml_tree.h"

namespace Kestrova {

class XMLIndentedPrinter : public tinyxml2::XMLPrinter, public XMLTextOutput {
public:
    // `expected` is about the size the tree's document prints at (XMLTree::expectedPrintSize);
    // without a tree the printer prints any document into the library's buffer. Throws
    // std::bad_alloc when the memory cannot be had.
    explicit XMLIndentedPrinter(const XMLTree* tree = nullptr, size_t expected = 0);
    ~XMLIndentedPrinter() override;
    bool Visit(const tinyxml2::XMLText& text) override;
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override;

    char* room(size_t size) override;
    void end(const char* last) override;

    const char* text() const { return direct ? buffer : CStr(); }
    size_t size() const { return direct ? used : size_t(CStrSize() - 1); }
    // The printed text, with no terminating zero, for the caller to free with CMem::free;
    // null when the memory for it cannot be had.
    char* take();

protected:
    void Print(const char* format, ...) override;
    void Write(const char* data, size_t size) override;
    void Putc(char ch) override;

private:
    // Room for `size` more characters at the end of the direct buffer, grown when it has none.
    char* reserve(size_t size) { return capacity - used >= size ? buffer + used : grow(size); }
    char* grow(size_t size);

    // A text, a text of blanks alone, or an attribute value (which also escapes its quotes).
    enum class Escaped { text, blankText, attribute };
    // The value with "&", "<" and ">" escaped and the blanks a load would not read as written
    // written as references.
    void writeKeepingBlanks(const char* value, Escaped kind);

    const XMLTree* tree;
    bool direct;
    char* buffer = nullptr;
    size_t used = 0;
    size_t capacity = 0;
};

}  // namespace Kestrova
