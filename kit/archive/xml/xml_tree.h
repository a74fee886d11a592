#pragma once
// One parsed XML document and the cursor that walks and edits it. The parsing and printing
// belong to tinyxml2; this adds the cursor model that the XML documents of the kit expose.
#include <Kestrova/Memory.h>

#include "archive/xml/xml_streamed_text.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

namespace Kestrova {

inline constexpr int kXMLParseFailed = -1279;
inline constexpr int kXMLNotWritten = -767;

class XMLTree : public CMemAllocator {
public:
    XMLTree() = default;
    ~XMLTree();
    XMLTree(const XMLTree&) = delete;
    XMLTree& operator=(const XMLTree&) = delete;

    // Each of these replaces the whole document, with the library's reason for a failure in
    // errorText(). On success the cursor stands on the root element. createWithRoot answers
    // false on failure; the parsers 0, kXMLParseFailed or kXMLOutOfMemory. A text the library
    // would read otherwise than written (xml_text_check.h, xml_declared_attributes.h) is
    // refused with kXMLParseFailed, its line and reason in errorLine() and errorText(); where
    // the text also breaks the library's rules, the earlier line is said.
    bool createWithRoot(const string& rootName);
    int parse(const char* text, size_t length);
    int parseFile(const string& path);
    const char* errorText() const;
    // The line the last failed parse stopped on; 0 when it read none.
    int errorLine() const;
    // Whether the last parse was refused by the kit's own check rather than by the library.
    bool refusedByCheck() const { return !refusedReason.empty(); }
    // The first name, text, attribute value or comment a setter left out since the document
    // was made or read, and why, as a sentence; empty when none was.
    const string& firstRefusedValue() const { return refusedValue; }
    bool hasDocument() const { return document != nullptr; }

    // The indented form: four spaces per level, one element per line. The buffer comes from
    // memory module 0 and has no terminating zero. 0, -2046 without a document, -2047 when
    // nothing would be printed, -1535 when the memory for it cannot be had.
    int printToBuffer(unsigned char*& data, int& length) const;
    // 0, kXMLNotWritten, or kXMLOutOfMemory.
    int printToFile(const string& path) const;

    bool nodeFirst();
    bool nodeChild();
    bool nodeNext();
    bool nodePrev();
    bool nodeParent();
    // names[0..count) from the document down; a null first name empties the cursor.
    // Names must be XML names, comments must not end early, and texts, values and comments
    // must hold only characters XML allows (xml_markup_rules.h); a new
    // element is never deeper than a load accepts. Creating nodes, texts and comments answers
    // false when the memory cannot be had, and leaves the document as it was.
    bool nodePointTo(const char* const* names, int count);
    bool nodeStore();
    bool nodeRestore();
    bool nodeCreate(const string& name);
    bool nodeRemove();
    bool nodeRename(const string& name);
    bool nodeGetName(string& name) const;
    // Appends a copy of the element under `from`'s cursor, with everything in it in its order, as
    // the last child of this cursor's element; the cursor stays. False, the document as it was,
    // when a cursor stands on no element, `from` is this document, the copy would lie deeper than
    // a load accepts or holds a streamed text, or the memory cannot be had.
    bool appendCopyOf(const XMLTree& from);

    bool getText(string& text) const;
    bool setText(const string& text);
    bool removeText();
    // See xml_streamed_text.h.
    bool setStreamedText(size_t sizeHint, XMLTextWriter writer);
    bool getComment(string& text) const;
    bool setComment(const string& text);
    bool removeComment();

    bool hasAttribute(const string& name) const;
    bool removeAttribute(const string& name);
    // The attribute's raw text, null when the cursor is not an element or has no such attribute.
    const char* attribute(const string& name) const;
    int getAttributeInt(const string& name, int def) const;
    unsigned getAttributeUint(const string& name, unsigned def) const;
    float getAttributeFloat(const string& name, float def) const;
    bool setAttributeString(const string& name, const string& value);
    bool setAttributeInt(const string& name, int value);
    bool setAttributeUint(const string& name, unsigned value);
    bool setAttributeFloat(const string& name, float value);
    bool setAttributeBool(const string& name, bool value);

    // For inspection without moving the cursor: the cursor itself, or the element reached from
    // the document through the "/"-separated names of path (empty pieces skipped).
    const tinyxml2::XMLNode* cursorNode() const { return cursor; }
    const tinyxml2::XMLNode* findPath(const string& path) const;
    // The writer of a streamed text node, null for any other node.
    const XMLTextWriter* streamedWriterOf(const tinyxml2::XMLNode& node) const;

private:
    bool replaceDocument();
    // setText without the check of its characters, which a streamed text's placeholder fails.
    bool replaceText(const string& text);
    void refuse(int line, string reason);
    // Keeps the first value left out, `why` saying what keeps it out (xml_value_refusal.h) and
    // `what()` naming it, made only then; true when `why` is empty, so a setter goes on.
    template <class What>
    bool admitted(const string& why, What what) {
        if (why.empty()) return true;
        if (refusedValue.empty()) refusedValue = what() + " " + why;
        return false;
    }
    // "<screen name="main">": the element under the cursor, with its name attribute if it has one.
    string cursorElementText() const;
    tinyxml2::XMLElement* cursorElement() const;
    // 0 for the document itself, 1 for its root, and so on down; -1 without a cursor. A load
    // accepts elements down to kMaxElementDepth with content, and one level more when empty
    // (written "<name/>").
    int cursorDepth() const;
    // The library renames and sets attributes in place, freeing the old text before it asks
    // for the new: out of memory, the element would keep no name or value. So a copy is built
    // first (named `name`, attribute `attributeName` set to `value` when given), null when
    // the memory cannot be had, and takes the element's place, which allocates nothing.
    tinyxml2::XMLElement* rebuiltElement(const tinyxml2::XMLElement& element, const char* name,
                                         const char* attributeName, const char* value);
    void replaceElement(tinyxml2::XMLElement* old, tinyxml2::XMLElement* fresh);

    // The streamed texts: each node carries a placeholder no other text has, so a node that
    // took the place of a removed one is never taken for it.
    struct StreamedText {
        const tinyxml2::XMLNode* node;
        string placeholder;
        size_t sizeHint;
        XMLTextWriter writer;
    };
    size_t streamedSize() const;
    // What the document prints at, about: its streamed texts, and the text it was read from
    // with room to spare, as the indented form may be longer.
    size_t expectedPrintSize() const { return streamedSize() + parsedLength + parsedLength / 8; }

    tinyxml2::XMLDocument* document = nullptr;
    string refusedReason;
    int refusedLine = 0;
    string refusedValue;
    vector<StreamedText> streamed;
    uint64_t streamedCount = 0;
    size_t parsedLength = 0;
    tinyxml2::XMLNode* cursor = nullptr;
    tinyxml2::XMLNode* stored = nullptr;
};

}  // namespace Kestrova
