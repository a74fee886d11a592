// The words that name the elements of a Tiled map, the documents opened beside it and the
// lines gathered for it.
#include "scenes/tmx_left_out_reading.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "importers/tiled_file_names.h"

using namespace Kestrova;

namespace TmxLeftOut {

namespace {

// Turns elements of a map into the words of its left-out lines, and opens further XML documents
// while they are examined. The naming helpers read only the element under the cursor, while
// foreignProperties walks down and must pair each successful nodeChild with a nodeParent. Finished
// lines collect in the text of LeftOutReading through add, which addForeignProperties calls too. A
// pointer from rootNamed is for use only while its OpenDocument lives, since the destructor closes
// the document.
Main& kit() { return Main::instance(); }

// The properties of the element under the cursor that are not the kit's own (those named
// "zovscn_..."), quoted in a list, and how many there are.
int foreignProperties(XML& owner, string& list) {
    int count = 0;
    if (!owner.nodeChild()) return count;
    do {
        // In a do-while, continue still runs the nodeNext condition, so a skipped element does not
        // stall the walk.
        if (elementName(owner) != "properties" || !owner.nodeChild()) continue;
        do {
            const string name = owner.getAttributeString("name", "");
            // rfind from position 0 matches only a prefix. A property without a name passes the
            // test and is listed as ''.
            if (elementName(owner) != "property" || name.rfind("zovscn_", 0) == 0) continue;
            ++count;
            append(list, quoted(name));
        } while (owner.nodeNext());
        owner.nodeParent();
    } while (owner.nodeNext());
    owner.nodeParent();
    return count;
}

}  // namespace

string elementName(XML& reader) {
    string name;
    reader.nodeGetName(name);
    return name;
}

string decimal(int value) {
    string text;
    kit().tool().intToStrDec(value, text);
    return text;
}

string quoted(const string& text) { return "'" + text + "'"; }

string capitalized(string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

string fileStemOf(const string& path) {
    const size_t slash = path.find_last_of("/\\");
    string name = slash == string::npos ? path : path.substr(slash + 1);
    // The first dot cuts, so "art/forest.v2.tsx" gives "forest" and ".tsx" gives an empty stem.
    const size_t dot = name.find('.');
    if (dot != string::npos) name.resize(dot);
    return name;
}

string called(XML& reader, const string& kind) {
    const string name = reader.getAttributeString("name", "");
    if (!name.empty()) return kind + " " + quoted(name);
    // Presence is tested apart from the value, so an id written as 0 is still named "0".
    if (reader.hasAttribute("id")) return kind + " " + decimal(reader.getAttributeInt("id", 0));
    return kind + " without a name or an id";
}

string listed(XML& reader) {
    const string name = reader.getAttributeString("name", "");
    if (!name.empty()) return quoted(name);
    return reader.hasAttribute("id") ? "id " + decimal(reader.getAttributeInt("id", 0)) : string("one without an id");
}

void append(string& list, const string& item) {
    if (!list.empty()) list += ", ";
    list += item;
}

OpenDocument::OpenDocument(const string& path, const char* name) : id(kit().xmlMgr().loadFromFile(path, name)) {}

OpenDocument::~OpenDocument() {
    if (id > 0) kit().xmlMgr().close(id);
}

XML* OpenDocument::rootNamed(const char* root) {
    // An id of 0 or below counts as not opened, here and in the destructor.
    XML* document = id > 0 ? kit().xmlMgr().get(id) : nullptr;
    return document && document->nodeFirst() && elementName(*document) == root ? document : nullptr;
}

void LeftOutReading::add(const string& what, const string& why, bool many) {
    // The break goes before every line but the first, so the text never ends in one.
    if (!text.empty()) text += "\n";
    text += what + (many ? " were" : " was") + " left out: " + why + ".";
}

void LeftOutReading::addForeignProperties(XML& owner, const string& ownerName, const string& why) {
    string list;
    const int count = foreignProperties(owner, list);
    if (count > 0) add((count == 1 ? "Property " : "Properties ") + list + " of " + ownerName, why, count > 1);
}

string LeftOutReading::pathOf(const string& reference, const string& base) const {
    string path;
    // An unresolvable reference gives the same empty path as one into an archive, so callers
    // cannot tell them apart.
    if (reference.find("kdc://") == 0 || !resolveRelativePath(base, reference, path)) return string();
    return path;
}

bool LeftOutReading::missingFile(const string& reference, const string& base) const {
    const string path = pathOf(reference, base);
    // An empty path is not reported as missing, because no file was looked for.
    return !path.empty() && !kit().tool().fileExists(path);
}

}  // namespace TmxLeftOut
