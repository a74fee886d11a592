#pragma once
// The fonts built into the kit: PNG strips kept in the library's data, made into fonts on
// first request.
#include <cstddef>

namespace Kestrova::BuiltinFonts {

inline constexpr char PREFIX[] = "@zov/font/";
inline constexpr int COUNT = 8;

struct Entry {
    const char* name;  // full name, with the prefix
    const unsigned char* png;
    size_t size;
};

extern const Entry ENTRIES[COUNT];

// The entry of a full name (exact, case-sensitive), or null.
const Entry* find(const char* fullName);

}  // namespace Kestrova::BuiltinFonts
