#pragma once
// Byte positions in UTF-8 text that never split a character.
#include <cstddef>
#include <string_view>

namespace Kestrova {

inline bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character that holds byte i (i clamped to the text's length).
inline size_t utf8CharStartAtOrBefore(std::string_view text, size_t i) {
    if (i > text.size()) i = text.size();
    while (i > 0 && i < text.size() && isUtf8Continuation(text[i])) --i;
    return i;
}

// The first character start at or after byte i (the text's length when there is none).
inline size_t utf8CharStartAtOrAfter(std::string_view text, size_t i) {
    while (i < text.size() && isUtf8Continuation(text[i])) ++i;
    return i < text.size() ? i : text.size();
}

}  // namespace Kestrova
