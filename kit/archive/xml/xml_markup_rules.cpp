#include "archive/xml/xml_markup_rules.h"

#include <tinyxml2.h>

namespace Kestrova {

bool isXMLName(std::string_view name) {
    if (name.empty() || !tinyxml2::XMLUtil::IsNameStartChar(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!tinyxml2::XMLUtil::IsNameChar(static_cast<unsigned char>(c))) return false;
    return true;
}

bool isXMLCommentText(const string& text) {
    return text.find("--") == string::npos && (text.empty() || text.back() != '-');
}

}  // namespace Kestrova
