#pragma once
// Splitting of the line being typed at the cursor.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {

struct CursorSplit {
    // The words before the cursor, quotes left open allowed; the last word is the one being
    // typed, and is empty when blanks stand between the previous word and the cursor.
    vector<string> tokens;
    // The bytes of the line that a completion of the last word replaces: from where it
    // starts to the end of the whole word it begins, also past the cursor.
    uint64_t tokenStart = 0;
    uint64_t tokenEnd = 0;
};

CursorSplit splitAtCursor(const string& text, size_t cursor);

}  // namespace Kestrova
