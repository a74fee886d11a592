/*
 * Keeps one console pointer per thread, null until a caller sets it through the reference.
 */
#include "gui/console_capture.h"

namespace Kestrova {

Console*& currentConsole() {
    thread_local Console* running = nullptr;
    return running;
}

}  // namespace Kestrova
