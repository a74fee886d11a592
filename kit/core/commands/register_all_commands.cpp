/*
 * Runs the kit's stored registrars on one console and returns the first non-zero code; nothing
 * here removes groups registered before that failure.
 */
#include "core/main/main_pimpl.h"

namespace Kestrova {

int Main::PIMPL::registerAllCommands(Main* kit, Console* console) {
    for (const CommandGroupRegistrar& registrar : partOf<PIMPL>(*kit).commandGroups) {
        if (const int result = registrar.registerOn(console); result != 0) return result;
    }
    return 0;
}

int registerKitCommandGroups(Console* console) { return Main::PIMPL::registerAllCommands(&Main::instance(), console); }

}  // namespace Kestrova
