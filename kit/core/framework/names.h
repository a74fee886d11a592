#pragma once
// Rules for object names and the strict number parser the console and loaders share.
#include <Kestrova/Memory.h>

namespace Kestrova {

// Names of objects are 1 to limit-1 characters; '@' (built-in) and '#' (internal companion)
// may begin a name only when allowPrefix is set. 0, -1 (length) or -2 (reserved prefix).
int checkNameLimit(const string& name, unsigned limit, bool allowPrefix);

// Replaces a leading '#' or '@' by '_' and returns it, so a loader can pass the name to a
// create that refuses reserved prefixes; 0 when there was none.
char maskNamePrefix(string& name);
void restoreNamePrefix(string& name, char saved);

// Strict decimal: optional single '-', digits only. *out is written only on success.
bool parseIntInRange(const string& text, int* out, int min, int max);

inline bool isReservedNamePrefix(char c) { return c == '#' || c == '@'; }

}  // namespace Kestrova
