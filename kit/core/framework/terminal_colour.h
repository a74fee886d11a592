#pragma once
// Colour escape codes on standard output, written only when a terminal shows them: a pipe or a
// file would keep them as stray bytes.
#include <cstdio>

#include "core/platform/terminal.h"

namespace Kestrova {

inline void writeTerminalColour(const char* escapeCode) {
    if (platform::standardOutputIsTerminal()) std::fputs(escapeCode, stdout);
}

}  // namespace Kestrova
