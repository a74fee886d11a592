#pragma once
// The characters XML does not allow anywhere in a document, written as themselves: the control
// characters but tab, line feed and carriage return, the surrogates and U+FFFE and U+FFFF.
// The XML library takes them as text (and some, such as a vertical tab, as blanks it drops at a
// second load), so a document holding one is refused, and nothing puts one into a document.
// Nor does anything put bytes that are no UTF-8 into one (a byte of another encoding, such as
// 0xE9 for "é" in ISO-8859-1, a cut or an overlong sequence): the kit writes its documents in
// UTF-8, and other readers refuse such a document.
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

// What keeps a text out of a document, first in the text.
struct RefusedCharacter {
    // A character XML does not allow, or, when `notUTF8`, the byte that begins no UTF-8
    // character.
    uint32_t code = 0;
    bool notUTF8 = false;
};

// Its offset, npos when the text holds none. A surrogate written in UTF-8 is named as the
// character XML does not allow.
size_t findRefusedCharacter(std::string_view text, RefusedCharacter& found);

// "the control character U+000B, which XML does not allow" or "the byte 0xE9, which is not
// UTF-8", for a refusal.
string refusedCharacterText(const RefusedCharacter& found);

}  // namespace Kestrova
