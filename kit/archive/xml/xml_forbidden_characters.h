#pragma once
// The characters XML does not allow anywhere in a document, written as themselves: the control
// characters but tab, line feed and carriage return, the surrogates and U+FFFE and U+FFFF.
// The XML library takes them as text (and some, such as a vertical tab, as blanks it drops at a
// second load), so a document holding one is refused, and nothing puts one into a document.
#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Kestrova {

// The offset of the first such character in the UTF-8 text, with the character in `code`;
// npos when there is none. Bytes that are no UTF-8 are left to whoever reads the text.
size_t findForbiddenCharacter(std::string_view text, uint32_t& code);

// "the control character U+000B" or "the character U+FFFE", for a refusal.
string forbiddenCharacterName(uint32_t code);

}  // namespace Kestrova
