/*
 * Puts into words why a value may not enter a document, with an empty string meaning that it may.
 * The name and comment checks run the text check first, so a forbidden character is reported ahead
 * of a naming or dash rule.
 */
#include "archive/xml/xml_value_refusal.h"

#include "archive/xml/xml_forbidden_characters.h"
#include "archive/xml/xml_markup_rules.h"
#include "core/tool/utf8.h"

#include <cstdio>

namespace Kestrova {

string whyNotXMLText(std::string_view text) {
    RefusedCharacter found;
    if (findRefusedCharacter(text, found) == std::string_view::npos) return string();
    return "holds " + refusedCharacterText(found);
}

string whyNotXMLName(std::string_view name) {
    string why = whyNotXMLText(name);
    if (why.empty() && !isXMLName(name))
        why = name.empty() ? "is empty, which no XML name may be"
                           : "is not an XML name (a letter, \"_\" or \":\" first, then those, digits, \".\" and \"-\")";
    return why;
}

string whyNotXMLComment(std::string_view text) {
    string why = whyNotXMLText(text);
    if (why.empty() && (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-')))
        why = "holds \"--\" or ends in \"-\", which an XML comment cannot";
    return why;
}

string shownInRefusal(std::string_view name) {
    string shown;
    // Each pass copies the valid run before the bad byte, adds the escape and drops both from
    // name, so the loop always moves forward. What remains after it is valid and is appended
    // whole.
    for (size_t bad; (bad = firstNonUtf8(name)) != std::string_view::npos; name.remove_prefix(bad + 1)) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(static_cast<unsigned char>(name[bad])));
        shown.append(name.substr(0, bad)).append(escaped);
    }
    return shown.append(name);
}

}  // namespace Kestrova
