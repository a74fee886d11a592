#pragma once
// Strict UTF-8 validation, as a conversion to UTF-16 with error checking would apply it.
#include <cstddef>

namespace Kestrova {

// Rejects stray continuation bytes, truncated sequences, overlong forms, surrogates
// and code points above U+10FFFF.
bool isStrictUtf8(const char* text, size_t length);

}  // namespace Kestrova
