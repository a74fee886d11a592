/*
 * Scans ENTRIES in order, so the first of two equal names would win; fullName must not be null.
 */
#include "graphics/font/builtin_fonts.h"

#include <cstring>

namespace Kestrova::BuiltinFonts {

const Entry* find(const char* fullName) {
    for (const Entry& entry : ENTRIES)
        if (std::strcmp(entry.name, fullName) == 0) return &entry;
    return nullptr;
}

}  // namespace Kestrova::BuiltinFonts
