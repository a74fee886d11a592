// Typed lookups of the `property` children of a `properties` element.
#include "scene/tmx_reader.h"

namespace Kestrova {

namespace {

// Walks the children for the first `property` named `name` and leaves the cursor on it;
// false, with the cursor back on `properties`, when there is none.
bool enterProperty(XML& xml, const char* name) {
    if (!xml.nodeChild()) return false;
    do {
        string element;
        // Returns from inside the loop with the cursor on the match, so each caller owes one
        // nodeParent() after success and none after false.
        if (xml.nodeGetName(element) && element == "property" && xml.hasAttribute("name") &&
            xml.getAttributeString("name", "") == name)
            return true;
    } while (xml.nodeNext());
    xml.nodeParent();
    return false;
}

}  // namespace

bool convertTMXColor(string& text) {
    // Only the length and the # are checked, not the digits. Without an alpha the colour becomes
    // opaque.
    if (text.size() == 7 && text[0] == '#') {
        text += "FF";
        return true;
    }
    if (text.size() == 9 && text[0] == '#') {
        // "#80FF0000" gives alpha "80", shrinks to "#FF0000" and ends as "#FF000080".
        const string alpha = text.substr(1, 2);
        text.erase(1, 2);
        text.append(alpha);
        return true;
    }
    return false;
}

bool isKeptPropertyType(const string& type) {
    for (const char* kept : {"int", "float", "bool", "color", "file", "object"})
        if (type == kept) return true;
    return false;
}

bool readTMXPropertyValue(XML& xml, string& out) {
    // An attribute that is present but empty wins over the element's text.
    if (xml.hasAttribute("value")) {
        out = xml.getAttributeString("value", "");
        return true;
    }
    return xml.getText(out);
}

bool parseTMXBool(XML& xml, bool& out) {
    string value;
    if (!readTMXPropertyValue(xml, value)) return false;
    // The comparison is exact, so "True" is refused.
    if (value == "true" || value == "1") {
        out = true;
        return true;
    }
    if (value == "false" || value == "0") {
        out = false;
        return true;
    }
    return false;
}

bool findTMXIntProperty(XML& xml, const char* name, int& out) {
    if (!enterProperty(xml, name)) return false;
    // Reads the attribute alone: a property without one gives 0 and still counts as found.
    out = xml.getAttributeInt("value", 0);
    xml.nodeParent();
    return true;
}

bool findTMXFloatProperty(XML& xml, const char* name, float& out) {
    if (!enterProperty(xml, name)) return false;
    out = xml.getAttributeFloat("value", 0.0f);
    xml.nodeParent();
    return true;
}

bool findTMXStringProperty(XML& xml, const char* name, string& out) {
    if (!enterProperty(xml, name)) return false;
    // Cleared first so that the caller's earlier text does not survive when the property has no
    // value.
    out.clear();
    readTMXPropertyValue(xml, out);
    if (xml.getAttributeString("type", "") == "color") convertTMXColor(out);
    xml.nodeParent();
    return true;
}

bool findTMXBoolProperty(XML& xml, const char* name, bool& out) {
    if (!enterProperty(xml, name)) return false;
    // Held in a variable so that the cursor goes back to the properties element even when the
    // value is not a boolean.
    const bool found = parseTMXBool(xml, out);
    xml.nodeParent();
    return found;
}

}  // namespace Kestrova
