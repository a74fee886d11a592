#pragma once
// Strict UTF-8 validation, as a conversion to UTF-16 with error checking would apply it.
#include <Kestrova/Base.h>

#include <cstddef>
#include <string_view>

namespace Kestrova {

// Rejects stray continuation bytes, truncated sequences, overlong forms, surrogates
// and code points above U+10FFFF.
bool isStrictUtf8(const char* text, size_t length);

// The offset of the first byte that begins no strictly valid sequence; npos when there is none.
size_t firstNonUtf8(std::string_view text);

// The text without the bytes that are not part of a strictly valid sequence.
string validUtf8Only(std::string_view text);

}  // namespace Kestrova
