#pragma once
#include <cstddef>

namespace Kestrova {

// Overwrites key material with zeros in a way the compiler may not drop as a dead store.
inline void secureWipe(void* buffer, size_t count) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(buffer);
    for (size_t i = 0; i < count; ++i) bytes[i] = 0;
}

}  // namespace Kestrova
