/*
 * Tells whether file descriptor 1 is attached to a terminal, through POSIX isatty.
 */
#include "core/platform/terminal.h"

#include <unistd.h>

namespace Kestrova::platform {

// isatty returns 1 only for a terminal. A pipe, a file or a closed descriptor gives 0, so all of
// these count as false.
bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace Kestrova::platform
