#include "archive/xml/xml_value_refusal.h"

#include "archive/xml/xml_forbidden_characters.h"
#include "archive/xml/xml_markup_rules.h"

namespace Kestrova {

string whyNotXMLText(std::string_view text) {
    uint32_t code = 0;
    if (findForbiddenCharacter(text, code) == std::string_view::npos) return string();
    return "holds " + forbiddenCharacterName(code) + ", which XML does not allow";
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

}  // namespace Kestrova
