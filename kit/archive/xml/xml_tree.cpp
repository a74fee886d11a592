#include "archive/xml/xml_tree.h"

#include <SDL3/SDL_iostream.h>
#include <tinyxml2.h>

#include "archive/xml/xml_out_of_memory.h"
#include "archive/xml/xml_printer.h"
#include "archive/xml/xml_references.h"
#include "core/tool/whole_file_write.h"

#include <climits>
#include <cstring>
#include <new>

namespace Kestrova {

namespace {

// The document object itself is booked to the XML library's memory module; tinyxml2 takes
// the memory of its nodes and buffers with its own operator new.
tinyxml2::XMLDocument* newDocument() {
    void* block = xmlAlloc(sizeof(tinyxml2::XMLDocument));
    if (!block) return nullptr;
    return new (block) tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
}

void deleteDocument(tinyxml2::XMLDocument* document) {
    if (!document) return;
    document->~XMLDocument();
    CMem::free(document);
}

}  // namespace

XMLTree::~XMLTree() { deleteDocument(document); }

bool XMLTree::replaceDocument() {
    deleteDocument(document);
    cursor = stored = nullptr;
    streamed.clear();
    document = newDocument();
    return document != nullptr;
}

bool XMLTree::createWithRoot(const string& rootName) {
    return orOnOutOfMemory(false, [&] {
        if (!replaceDocument()) return false;
        document->InsertEndChild(document->NewDeclaration());
        document->InsertEndChild(document->NewElement(rootName.c_str()));
        cursor = document->RootElement();
        return !document->Error() && cursor;
    });
}

int XMLTree::parse(const char* text, size_t length) {
    return orOnOutOfMemory(kXMLOutOfMemory, [&] {
        if (!document && !replaceDocument()) return kXMLOutOfMemory;
        cursor = stored = nullptr;
        refusedReason.clear();
        if (document->Parse(text, length) != tinyxml2::XML_SUCCESS) return kXMLParseFailed;
        UnreadReference unread;
        if (findUnreadReference(text, length, unread)) {
            refusedReason = unread.reason;
            refusedLine = unread.line;
            return kXMLParseFailed;
        }
        cursor = document->RootElement();
        return 0;
    });
}

// Read here rather than by the library, so that the text is at hand for the checks of parse.
int XMLTree::parseFile(const string& path) {
    size_t length = 0;
    void* text = SDL_LoadFile(path.c_str(), &length);
    if (!text) {
        // The library's own reason for a file it cannot read.
        return orOnOutOfMemory(kXMLOutOfMemory, [&] {
            if (!document && !replaceDocument()) return kXMLOutOfMemory;
            cursor = stored = nullptr;
            refusedReason.clear();
            document->LoadFile(path.c_str());
            return kXMLParseFailed;
        });
    }
    const int parsed = parse(static_cast<const char*>(text), length);
    SDL_free(text);
    return parsed;
}

const char* XMLTree::errorText() const {
    if (refusedReference()) return refusedReason.c_str();
    return document ? document->ErrorStr() : "out of memory";
}

int XMLTree::errorLine() const {
    if (refusedReference()) return refusedLine;
    return document && document->Error() ? document->ErrorLineNum() : 0;
}

int XMLTree::printToBuffer(unsigned char*& data, int& length) const {
    data = nullptr;
    length = 0;
    if (!document) return -2046;
    return orOnOutOfMemory(kXMLOutOfMemory, [&] {
        XMLIndentedPrinter printer(this, streamedSize());
        document->Print(&printer);
        if (printer.size() == 0) return -2047;
        if (printer.size() > size_t(INT_MAX)) return kXMLOutOfMemory;
        const int size = static_cast<int>(printer.size());
        data = reinterpret_cast<unsigned char*>(printer.take());
        if (!data) return kXMLOutOfMemory;
        length = size;
        return 0;
    });
}

int XMLTree::printToFile(const string& path) const {
    if (!document) return kXMLNotWritten;
    return orOnOutOfMemory(kXMLOutOfMemory, [&] {
        XMLIndentedPrinter printer(this, streamedSize());
        document->Print(&printer);
        return writeFileWhole(path, printer.text(), printer.size()) ? 0 : kXMLNotWritten;
    });
}

}  // namespace Kestrova
