/*
 * Forwards the public XML object's calls to the tree held in its private part, which
 * documentPart() reaches. Navigation, text, comment and attribute calls on one object therefore
 * all work through that same tree and its cursor, so a caller moves first and reads or writes
 * afterwards. Little is decided here: the variable argument list is unpacked, a missing string or
 * bool attribute gets its default, and info() composes its log lines.
 */
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/xml/xml_pimpl.h"
#include "core/log/default_log.h"

#include <cstdarg>

namespace Kestrova {

XML::XML(int id, const string& name) {
    // The non-throwing new gives null when memory runs out, which the next line reports through
    // fatalError instead of an exception.
    pImpl = new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name);
    if (!pImpl) fatalError("Out of memory for XML allocation.");
}

XML::~XML() = default;

// Answers false only when there is no default log to write to. The parameter is ignored.
bool XML::info(int) {
    Log* log = defaultLog();
    if (!log) return false;
    const PIMPL& p = documentPart(*this);
    string source = p.source;
    // An empty source marks a document made in memory. Otherwise the archive's name, if there is
    // one, follows in brackets: source "a" in archive "b" prints as "a(b)".
    if (source.empty())
        source = "(created in memory)";
    else if (!p.archiveName.empty())
        source.append("(").append(p.archiveName).append(")");
    log->msg(LL_INFO, "\n- XML id %#6x '%s':\n", p.id, p.name.c_str());
    log->pushIndent(2);
    log->msg(LL_INFO, "Source '%s'\n", source.c_str());
    log->popIndent();
    return true;
}

// These five share the tree's one cursor, so a move made by one caller is seen by whoever uses the
// document next.
bool XML::nodeFirst() { return documentPart(*this).tree.nodeFirst(); }
bool XML::nodeChild() { return documentPart(*this).tree.nodeChild(); }
bool XML::nodeNext() { return documentPart(*this).tree.nodeNext(); }
bool XML::nodePrev() { return documentPart(*this).tree.nodePrev(); }
bool XML::nodeParent() { return documentPart(*this).tree.nodeParent(); }

// The caller must pass as many names as count says, since the argument list carries no length of
// its own. With count 3, name is the first and two more are read.
bool XML::nodePointTo(int count, const char* name, ...) {
    // Only the names the caller gave are read: count of them, and at least the first.
    constexpr int kMaxDepth = 64;
    const char* names[kMaxDepth] = {name};
    // Checked before any argument is read, because the array has room for 64 names and the loop
    // below would write past it.
    if (name && count > kMaxDepth) return false;
    va_list rest;
    va_start(rest, name);
    // A null first name stops the reading of further arguments; the tree then gets that null and
    // the count as given.
    for (int i = 1; name && i < count; ++i) names[i] = va_arg(rest, const char*);
    va_end(rest);
    return documentPart(*this).tree.nodePointTo(names, count);
}

bool XML::nodeStore() { return documentPart(*this).tree.nodeStore(); }
bool XML::nodeRestore() { return documentPart(*this).tree.nodeRestore(); }
bool XML::nodeCreate(const string& name) { return documentPart(*this).tree.nodeCreate(name); }
bool XML::nodeRemove() { return documentPart(*this).tree.nodeRemove(); }
bool XML::nodeRename(const string& name) { return documentPart(*this).tree.nodeRename(name); }
bool XML::nodeGetName(string& name) { return documentPart(*this).tree.nodeGetName(name); }

string XML::refusedValue() const { return documentPart(*this).tree.firstRefusedValue(); }
bool XML::getText(string& text) { return documentPart(*this).tree.getText(text); }
bool XML::setText(const string& text) { return documentPart(*this).tree.setText(text); }
bool XML::removeText() { return documentPart(*this).tree.removeText(); }
// The writer is moved into the tree, so the caller's own callable is handed over by this call.
bool setStreamedText(XML& xml, size_t sizeHint, XMLTextWriter writer) {
    return documentPart(xml).tree.setStreamedText(sizeHint, std::move(writer));
}
bool XML::getComment(string& text) { return documentPart(*this).tree.getComment(text); }
bool XML::setComment(const string& text) { return documentPart(*this).tree.setComment(text); }
bool XML::removeComment() { return documentPart(*this).tree.removeComment(); }

bool XML::hasAttribute(const string& name) const { return documentPart(*this).tree.hasAttribute(name); }
bool XML::removeAttribute(const string& name) { return documentPart(*this).tree.removeAttribute(name); }

// The default stands in only for a missing attribute; one written as "" gives an empty string.
string XML::getAttributeString(const string& name, const string& def) {
    const char* value = documentPart(*this).tree.attribute(name);
    return value ? string(value) : def;
}

int XML::getAttributeInt(const string& name, int def) const {
    return documentPart(*this).tree.getAttributeInt(name, def);
}

unsigned XML::getAttributeUint(const string& name, unsigned def) const {
    return documentPart(*this).tree.getAttributeUint(name, def);
}

float XML::getAttributeFloat(const string& name, float def) const {
    return documentPart(*this).tree.getAttributeFloat(name, def);
}

// A present attribute never falls back to the default: "1" or a match with "true" or "yes" gives
// true, and other text, such as "0" or an empty value, gives false even when def is true.
bool XML::getAttributeBool(const string& name, bool def) const {
    const char* value = documentPart(*this).tree.attribute(name);
    if (!value) return def;
    Tool& tool = Main::instance().tool();
    string text = value;
    return text == "1" || tool.strCompare(text, "true") || tool.strCompare(text, "yes");
}

bool XML::setAttributeString(const string& name, const string& value) {
    return documentPart(*this).tree.setAttributeString(name, value);
}
bool XML::setAttributeInt(const string& name, int value) { return documentPart(*this).tree.setAttributeInt(name, value); }
bool XML::setAttributeUint(const string& name, unsigned value) {
    return documentPart(*this).tree.setAttributeUint(name, value);
}
bool XML::setAttributeFloat(const string& name, float value) {
    return documentPart(*this).tree.setAttributeFloat(name, value);
}
bool XML::setAttributeBool(const string& name, bool value) {
    return documentPart(*this).tree.setAttributeBool(name, value);
}

}  // namespace Kestrova
