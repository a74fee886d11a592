// "sys" and "mem": the kit's own groups, registered first on every console.
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>

#include <climits>

#include "core/commands/command_group.h"
#include "core/commands/kit_command_groups.h"
#include "core/framework/names.h"

namespace Kestrova {

// The handler fetches the kit each time it runs, so the registered group keeps no reference to it.
int registerSysCommands(Console* console) {
    return addCommandGroup(
        console, "sys", "Engine diagnostics",
        {{"info", "Engine information"}, {"version", "Engine version"}, {"focus", "Keyboard focus"}},
        [](vector<string>* args, Console* target) -> int {
            Main& kit = Main::instance();
            const string& command = (*args)[1];
            if (command == "info") return kit.info(0) ? 0 : EC_REFUSED;
            if (command == "version") {
                target->print(" %s\n", kit.getVersion().c_str());
                return 0;
            }
            // Reached for "focus", the one usage not tested above.
            target->print(" Keyboard focus: %d\n", kit.getKeyboardFocus());
            return 0;
        },
        {});
}

int registerMemCommands(Console* console) {
    return addCommandGroup(
        console, "mem", "Memory diagnostics",
        {{"info", "Report memory tracked at the configured statistics level"},
         {"break <allocation>", "Set allocation breakpoint (debug builds only); 0 disables it"}},
        [](vector<string>* args, Console*) -> int {
            // The code from CMem::info is passed on unchanged, unlike the bool from Main::info,
            // which has to be mapped to 0 or EC_REFUSED.
            if ((*args)[1] == "info") return CMem::info(1);
            int allocation = 0;
            // The lower bound of 0 keeps negative numbers away from the unsigned cast below: "mem
            // break -1" ends in EC_BAD_ARGUMENT and the breakpoint stays as it was.
            if (!parseIntInRange((*args)[2], &allocation, 0, INT_MAX)) return EC_BAD_ARGUMENT;
            CMem::setBreakOnAlloc(static_cast<unsigned>(allocation));
            return 0;
        },
        {});
}

}  // namespace Kestrova
