#pragma once
// The "Features:" words of a screen report for SDL's window flags.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {

// Appends one word (with its trailing blank) per flag, in report order. The
// fullscreen flag reads "fullscreen " in desktop mode (screenMode 1) and
// "exclusive-fullscreen " otherwise; without it the window is a "window ".
void appendWindowFlagWords(uint64_t flags, int screenMode, string& out);

}  // namespace Kestrova
