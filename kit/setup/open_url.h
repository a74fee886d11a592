#pragma once
// Opening a web address or file with the system's handler, behind one seam that tests
// replace to see what would be opened.
#include <Kestrova/Memory.h>

namespace Kestrova {

// Opens the address; false when the system cannot. SDL_OpenURL unless a test replaced it.
using UrlOpen = bool (*)(const char* url);

// Replaces the opener (null restores SDL's) and returns the previous one.
UrlOpen setUrlOpen(UrlOpen open);

bool openUrl(const string& url);

}  // namespace Kestrova
