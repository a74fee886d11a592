// Choosing the statistics level, and the one-way shutdown of the accounting.
#include <Kestrova/Memory.h>

#include "core/framework/terminal_colour.h"
#include "core/memory/accounting_state.h"
#include "core/memory/kit_alive_query.h"
#include "core/memory/module_counters.h"
#include "core/memory/system_regions.h"
#include "core/memory/verbose_records.h"

namespace Kestrova::CMem {
namespace {

bool (*kitAliveQuery)() = nullptr;

// Every block booked by address is counted as well, so the counters tell about both.
bool usedAlready() {
    using namespace Accounting;
    return anyAllocBooked() || anyVerboseRecord();
}

}  // namespace

void setKitAliveQuery(bool (*isKitInitialised)()) { kitAliveQuery = isKitInitialised; }

void setStatsLevel(eMemStatsLevel level) {
    int chosen = level;
    if (chosen == MSL_DEBUG) {
        reportPrintf("CMem: MSL_DEBUG is only available in Debug builds. Falling back to MSL_VERBOSE.\n");
        chosen = MSL_VERBOSE;
    }
    if (usedAlready()) {
        reportPrintf("\n CMem::setStatsLevel() was called after using CMem: memory stats will show incorrect results.\n");
    }
    Accounting::storeStatsLevel(chosen);
}

void setBreakOnAlloc(unsigned) {}

void destroy() {
    // A call after the shutdown has ended finds nothing left to report.
    if (!Accounting::serving.load()) return;
    const bool kitRuns = kitAliveQuery && kitAliveQuery();
    // While the kit runs, its own threads (the particle workers, the mixer's) still use their
    // memory: the call then only reports, and a later call, once the kit has terminated, ends
    // the service.
    if (kitRuns && Accounting::shutdownCalled.exchange(true)) return;
    Accounting::shutdownCalled.store(true);
    if (!kitRuns) Accounting::endService();
    writeTerminalColour("\x1b[1;35m");
    if (kitRuns) {
        reportPrintf(
            "\n ****************************** CRITICAL ERROR *******************************\n"
            " * Invalid shutdown sequence detected.                                       *\n"
            " * CMem::destroy() was invoked before Main::terminate().                     *\n"
            " * Program execution beyond this point is undefined and may crash.           *\n"
            " *****************************************************************************\n");
    }
    writeTerminalColour("\x1b[0m");
    info(1);
    // The chunks stay: the blocks still held belong to objects that have not died yet (a
    // string in main's scope dies at its closing brace, after this call), and their frees,
    // taken quietly from here on, must find their memory where it was. The process's end
    // returns it all.
    if (!kitRuns) Backend::releaseUnusedMemory();
}

}  // namespace Kestrova::CMem
