#pragma once
// Splitting of the line being typed at the cursor.
#include <Kestrova/Memory.h>

namespace Kestrova {

// The words before the cursor, quotes left open allowed; the last word is the one being
// typed, and is empty when blanks stand between the previous word and the cursor.
vector<string> splitAtCursor(const string& text, size_t cursor);

}  // namespace Kestrova
