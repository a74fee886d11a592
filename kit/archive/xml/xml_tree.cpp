/*
 * Creates, loads and prints one tinyxml2 document for a tree that is walked by a cursor. A load
 * turns the bytes into UTF-8, scans them for faults, gives them to the library with some markup
 * swapped for placeholders, then puts that markup back and checks the resulting tree. Only after
 * all of this does the cursor reach the root, so a failed load leaves no cursor. A refusal is kept
 * beside the document, and its words go before the library's own error.
 */
#include "archive/xml/xml_tree.h"

#include <SDL3/SDL_iostream.h>
#include <tinyxml2.h>

#include "archive/xml/xml_declared_attributes.h"
#include "archive/xml/xml_declared_encoding.h"
#include "archive/xml/xml_kept_markup.h"
#include "archive/xml/xml_out_of_memory.h"
#include "archive/xml/xml_printer.h"
#include "archive/xml/xml_text_check.h"
#include "core/tool/whole_file_write.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string_view>

namespace Kestrova {

namespace {

// The document object itself is booked to the XML library's memory module; tinyxml2 takes
// the memory of its nodes and buffers with its own operator new.
tinyxml2::XMLDocument* newDocument() {
    void* block = xmlAlloc(sizeof(tinyxml2::XMLDocument));
    if (!block) return nullptr;
    return new (block) tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
}

// The document was built by placement new in a block from xmlAlloc, so it is destroyed and freed
// in two steps; a plain delete would not match. Null is accepted because a tree may never have had
// a document.
void deleteDocument(tinyxml2::XMLDocument* document) {
    if (!document) return;
    document->~XMLDocument();
    CMem::free(document);
}

}  // namespace

XMLTree::~XMLTree() { deleteDocument(document); }

void XMLTree::refuse(int line, string reason) {
    refusedLine = line;
    refusedReason = std::move(reason);
}

bool XMLTree::replaceDocument() {
    deleteDocument(document);
    // Both pointers, like the nodes listed in `streamed`, belong to the document just deleted and
    // must not outlive it.
    cursor = stored = nullptr;
    refusedValue.clear();
    streamed.clear();
    parsedLength = 0;
    document = newDocument();
    return document != nullptr;
}

bool XMLTree::createWithRoot(const string& rootName) {
    return orOnOutOfMemory(false, [&] {
        if (!replaceDocument()) return false;
        // The declaration goes in before the root, as XML allows it only at the very start.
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
        refusedValue.clear();
        XMLTextEncoding encoding;
        readAsUTF8(std::string_view(text, length), encoding);
        if (!encoding.fault.empty()) {
            refuse(encoding.faultLine, encoding.fault);
            return kXMLParseFailed;
        }
        // Neither choice copies: the view is into `encoding` or the caller's buffer, so both must
        // stay alive until the parse ends.
        const std::string_view source = encoding.converted ? std::string_view(encoding.utf8) : std::string_view(text, length);
        XMLTextCheck check;
        checkXMLText(source, check);
        string marker, replaced;
        if (!check.kept.empty()) replaced = textWithPlaceholders(source, check.kept, marker);
        const std::string_view given = check.kept.empty() ? source : std::string_view(replaced);
        const bool read = document->Parse(given.data(), given.size()) == tinyxml2::XML_SUCCESS;
        // The first fault of the text is said, the library's or the check's.
        if (!check.fault.empty()) {
            // The library counts its lines by LF alone: the check's fault comes first when fewer
            // LFs stand before it than before the library's.
            const auto lfsBefore = std::count(source.begin(), source.begin() + std::ptrdiff_t(check.faultAt), '\n');
            if (read || (!check.libraryWords && lfsBefore < document->ErrorLineNum()))
                refuse(lineAt(source, check.faultAt), check.fault);
            // The library may have read the text without error here; the load still fails and the
            // cursor stays null.
            return kXMLParseFailed;
        }
        if (!read) return kXMLParseFailed;
        if (!check.kept.empty()) putKeptMarkupBack(*document, source, check.kept, marker);
        int line = 0;
        string reason;
        if (findUnappliedDeclaration(*document, check.declared, line, reason)) {
            refuse(line, reason);
            return kXMLParseFailed;
        }
        cursor = document->RootElement();
        parsedLength = source.size();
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
            // An older refusal would otherwise hide the library's reason in errorText.
            refusedReason.clear();
            document->LoadFile(path.c_str());
            return kXMLParseFailed;
        });
    }
    const int parsed = parse(static_cast<const char*>(text), length);
    // Freed only after parse returns, since its views point into this buffer.
    SDL_free(text);
    return parsed;
}

const char* XMLTree::errorText() const {
    if (refusedByCheck()) return refusedReason.c_str();
    return document ? document->ErrorStr() : "out of memory";
}

int XMLTree::errorLine() const {
    if (refusedByCheck()) return refusedLine;
    return document && document->Error() ? document->ErrorLineNum() : 0;
}

int XMLTree::printToBuffer(unsigned char*& data, int& length) const {
    data = nullptr;
    length = 0;
    if (!document) return -2046;
    return orOnOutOfMemory(kXMLOutOfMemory, [&] {
        // The size is only an estimate: a source of 8000 bytes without streamed texts gives 8000 +
        // 1000 = 9000.
        XMLIndentedPrinter printer(this, expectedPrintSize());
        document->Print(&printer);
        if (printer.size() == 0) return -2047;
        // The caller's length is an int, so a longer print is reported as out of memory before the
        // cast could change its size.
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
        XMLIndentedPrinter printer(this, expectedPrintSize());
        document->Print(&printer);
        // An empty print is not an error of its own here, unlike in printToBuffer.
        return writeFileWhole(path, printer.text(), printer.size()) ? 0 : kXMLNotWritten;
    });
}

}  // namespace Kestrova
