// Text, comments and attributes of the element under the cursor.
#include "archive/xml/xml_tree.h"

#include <tinyxml2.h>

#include "archive/xml/xml_markup_rules.h"
#include "archive/xml/xml_out_of_memory.h"
#include "archive/xml/xml_value_refusal.h"
#include "core/tool/float_text.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace Kestrova {

// On false the caller's text is left as it was. An empty text node still counts, so after
// removeText this returns true with an empty string.
bool XMLTree::getText(string& text) const {
    // Only a text node in first place counts, so a leading comment hides the text.
    const tinyxml2::XMLElement* element = cursorElement();
    const tinyxml2::XMLNode* first = element ? element->FirstChild() : nullptr;
    if (!first || !first->ToText()) return false;
    text = first->Value();
    return true;
}

bool XMLTree::setText(const string& text) {
    if (!cursorElement()) return false;
    return admitted(whyNotXMLText(text), [&] { return "the text of " + cursorElementText(); }) && replaceText(text);
}

// Quotes the cursor's element in a refusal as its start tag, showing only the attribute called
// "name" when there is one. Without a cursor, or with the cursor on the document node itself,
// cursorElement gives null and the answer is "the document".
string XMLTree::cursorElementText() const {
    const tinyxml2::XMLElement* element = cursorElement();
    if (!element) return "the document";
    string text = string("<") + element->Name();
    if (const char* name = element->Attribute("name")) text.append(" name=\"").append(name).append("\"");
    return text + ">";
}

// Checks no characters, so setText has to run whyNotXMLText before calling it. setStreamedText
// skips that check on purpose, because its placeholder holds a control character.
bool XMLTree::replaceText(const string& text) {
    tinyxml2::XMLElement* element = cursorElement();
    // Any text, even empty, prints the element with an end tag, which a load takes as content.
    if (!element || cursorDepth() > kMaxElementDepth) return false;
    // A new text node takes the old one's place once it is whole: the library's own SetText
    // frees the old text before it asks for memory, and would leave a node without a value.
    return orOnOutOfMemory(false, [&] {
        tinyxml2::XMLText* fresh = document->NewText(text.c_str());
        // Taken before the insertion, because afterwards FirstChild would be the new node and the
        // delete below would remove it. A leading comment or child element is not text, so it
        // stays and ends up behind the new text.
        tinyxml2::XMLNode* first = element->FirstChild();
        element->InsertFirstChild(fresh);
        if (first && first->ToText()) element->DeleteChild(first);
        return true;
    });
}

// Leaves an empty text node in first place instead of no node, so the element keeps its end tag.
// It fails where setText fails: without an element or below the depth limit.
bool XMLTree::removeText() { return setText(string()); }

// Puts a short placeholder into the tree and remembers which writer stands behind it. The count
// makes each placeholder of this tree different, and the leading U+0001 is a character setText
// refuses, so ordinary text cannot be mistaken for one.
bool XMLTree::setStreamedText(size_t sizeHint, XMLTextWriter writer) {
    // The prefix takes 15 characters, a 64-bit count at most 20 digits and the terminator one, so
    // 36 of the 48 bytes are the most that is used.
    char placeholder[48];
    std::snprintf(placeholder, sizeof placeholder, "\x01streamed text %llu", static_cast<unsigned long long>(++streamedCount));
    if (!writer || !replaceText(placeholder)) return false;
    return orOnOutOfMemory(false, [&] {
        // replaceText has just put the placeholder first, so FirstChild is that very text node.
        streamed.push_back({cursorElement()->FirstChild(), placeholder, sizeHint, std::move(writer)});
        return true;
    });
}

// Both the address and the text must match. A streamed text may have been replaced since, and a
// later node may get the freed address, but it would not hold the same numbered placeholder. The
// remembered pointer is only compared here, never followed.
const XMLTextWriter* XMLTree::streamedWriterOf(const tinyxml2::XMLNode& node) const {
    for (const StreamedText& text : streamed)
        if (text.node == &node && text.placeholder == node.Value()) return &text.writer;
    return nullptr;
}

// Adds up the hints given to setStreamedText without running a writer, so the total is as exact as
// those hints.
size_t XMLTree::streamedSize() const {
    size_t total = 0;
    for (const StreamedText& text : streamed) total += text.sizeHint;
    return total;
}

bool XMLTree::getComment(string& text) const {
    const tinyxml2::XMLElement* element = cursorElement();
    const tinyxml2::XMLNode* first = element ? element->FirstChild() : nullptr;
    if (!first || !first->ToComment()) return false;
    text = first->Value();
    return true;
}

// The comment goes in front of whatever the element holds and replaces nothing. Text that was
// first is now second, so getText returns false until removeComment takes the comment away.
bool XMLTree::setComment(const string& text) {
    tinyxml2::XMLElement* element = cursorElement();
    if (!element || !admitted(whyNotXMLComment(text), [&] { return "the comment of " + cursorElementText(); }) ||
        cursorDepth() > kMaxElementDepth)
        return false;
    return orOnOutOfMemory(false, [&] { return element->InsertFirstChild(document->NewComment(text.c_str())) != nullptr; });
}

// Removes a comment only from first place, the same place getComment reads. Whatever stood behind
// it becomes the first child again.
bool XMLTree::removeComment() {
    tinyxml2::XMLElement* element = cursorElement();
    tinyxml2::XMLNode* first = element ? element->FirstChild() : nullptr;
    if (!first || !first->ToComment()) return false;
    element->DeleteChild(first);
    return true;
}

bool XMLTree::hasAttribute(const string& name) const { return attribute(name) != nullptr; }

// True means that the cursor is on an element, not that the attribute was there: deleting a
// missing one changes nothing.
bool XMLTree::removeAttribute(const string& name) {
    tinyxml2::XMLElement* element = cursorElement();
    if (!element) return false;
    element->DeleteAttribute(name.c_str());
    return true;
}

// The returned characters belong to the document. A successful attribute setter or nodeRename
// replaces the whole element, so do not keep the pointer across one.
const char* XMLTree::attribute(const string& name) const {
    const tinyxml2::XMLElement* element = cursorElement();
    return element ? element->Attribute(name.c_str()) : nullptr;
}

// A missing element, a missing attribute and a value that does not read as an int all give def. A
// caller that must tell a missing attribute from a stored value equal to def can ask hasAttribute.
int XMLTree::getAttributeInt(const string& name, int def) const {
    const tinyxml2::XMLElement* element = cursorElement();
    int value = def;
    if (!element || element->QueryIntAttribute(name.c_str(), &value) != tinyxml2::XML_SUCCESS) return def;
    return value;
}

unsigned XMLTree::getAttributeUint(const string& name, unsigned def) const {
    const tinyxml2::XMLElement* element = cursorElement();
    unsigned value = def;
    if (!element || element->QueryUnsignedAttribute(name.c_str(), &value) != tinyxml2::XML_SUCCESS) return def;
    return value;
}

float XMLTree::getAttributeFloat(const string& name, float def) const {
    const tinyxml2::XMLElement* element = cursorElement();
    float value = def;
    if (!element || element->QueryFloatAttribute(name.c_str(), &value) != tinyxml2::XML_SUCCESS) return def;
    return value;
}

// Builds a complete copy of the element with the attribute set and only then swaps it in, so
// running out of memory half way leaves the tree as it was.
bool XMLTree::setAttributeString(const string& name, const string& value) {
    tinyxml2::XMLElement* element = cursorElement();
    if (!element ||
        !admitted(whyNotXMLName(name),
                  [&] { return "the attribute name \"" + shownInRefusal(name) + "\" of " + cursorElementText(); }) ||
        !admitted(whyNotXMLText(value),
                  [&] { return "the value of attribute \"" + shownInRefusal(name) + "\" of " + cursorElementText(); }))
        return false;
    tinyxml2::XMLElement* fresh = rebuiltElement(*element, element->Name(), name.c_str(), value.c_str());
    if (!fresh) return false;
    replaceElement(element, fresh);
    return true;
}

// Copies the name and attributes but not the children, which replaceElement moves over. Attributes
// keep their order: with a=1 and b=2, setting a to 3 gives a=3, b=2. A null attributeName, as
// nodeRename passes, copies every attribute unchanged. The result is not linked into the tree yet.
tinyxml2::XMLElement* XMLTree::rebuiltElement(const tinyxml2::XMLElement& element, const char* name,
                                              const char* attributeName, const char* value) {
    tinyxml2::XMLElement* fresh = nullptr;
    try {
        fresh = document->NewElement(name);
        bool set = false;
        for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            const bool replaced = attributeName && std::strcmp(a->Name(), attributeName) == 0;
            fresh->SetAttribute(a->Name(), replaced ? value : a->Value());
            set = set || replaced;
        }
        // No existing attribute had this name, so it is added after the copied ones.
        if (attributeName && !set) fresh->SetAttribute(attributeName, value);
        return fresh;
    } catch (const std::bad_alloc&) {
        // fresh is still null when NewElement itself ran out of memory. Otherwise the half-filled
        // copy hangs in no tree, and this is the last place that knows of it.
        if (fresh) document->DeleteNode(fresh);
        return nullptr;
    }
}

// Inserting a child elsewhere unlinks it from its old parent, which is what ends the loop. The
// child nodes are moved, not copied, so a stored position below the element and the nodes
// remembered in streamed keep their addresses.
void XMLTree::replaceElement(tinyxml2::XMLElement* old, tinyxml2::XMLElement* fresh) {
    old->Parent()->InsertAfterChild(old, fresh);
    while (tinyxml2::XMLNode* child = old->FirstChild()) fresh->InsertEndChild(child);
    // The cursor and the stored position may both sit on the old element, so each is checked, and
    // before the delete frees it.
    if (cursor == old) cursor = fresh;
    if (stored == old) stored = fresh;
    document->DeleteNode(old);
}

bool XMLTree::setAttributeInt(const string& name, int value) {
    // The longest value, -2147483648, needs 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return setAttributeString(name, text);
}

bool XMLTree::setAttributeUint(const string& name, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%u", value);
    return setAttributeString(name, text);
}

// The decimal the float stands for, so that 30.7f is stored as "30.7" and reads back the same.
bool XMLTree::setAttributeFloat(const string& name, float value) {
    return setAttributeString(name, shortestFloatText(value));
}

bool XMLTree::setAttributeBool(const string& name, bool value) {
    return setAttributeString(name, value ? "true" : "false");
}

}  // namespace Kestrova
