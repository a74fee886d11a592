#pragma once
// Why a setter leaves a name, text, attribute value or comment out of a document, said so that
// a writer building a whole file from many values can name the one that kept it from saving.
#include <Kestrova/Memory.h>

#include <string_view>

namespace Kestrova {

// What in the name, text or comment keeps it out, as the end of a sentence ("holds the control
// character U+0001, which XML does not allow"); empty when it may enter.
string whyNotXMLName(std::string_view name);
string whyNotXMLText(std::string_view text);
string whyNotXMLComment(std::string_view text);

// A refused name as a refusal quotes it: each byte that is no UTF-8 written as "\xE9", so that
// the sentence itself is UTF-8.
string shownInRefusal(std::string_view name);

}  // namespace Kestrova
