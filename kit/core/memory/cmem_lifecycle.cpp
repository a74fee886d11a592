// Choosing the statistics level, and the one-way shutdown of the accounting.
#include <Kestrova/Memory.h>

#include <cstdio>

#include "core/memory/accounting_state.h"
#include "core/memory/backend.h"
#include "core/memory/kit_alive_query.h"
#include "core/memory/module_counters.h"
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
    // One way and once: a second call finds nothing left to report or release.
    if (!Accounting::serving.load()) return;
    Accounting::endService();
    std::fputs("\x1b[1;35m", stdout);
    if (kitAliveQuery && kitAliveQuery()) {
        reportPrintf(
            "\n ****************************** CRITICAL ERROR *******************************\n"
            " * Invalid shutdown sequence detected.                                       *\n"
            " * CMem::destroy() was invoked before Main::terminate().                     *\n"
            " * Program execution beyond this point is undefined and may crash.           *\n"
            " *****************************************************************************\n");
    }
    std::fputs("\x1b[0m", stdout);
    info(1);
    backendDestroy();
}

}  // namespace Kestrova::CMem
