// The memory report: counters per module, what is still held at shutdown, the verbose level's
// files and the back end's lines.
#include <Kestrova/Memory.h>
#include <Kestrova/Routines.h>

#include <cstdio>

#include "core/framework/terminal_colour.h"
#include "core/memory/accounting_state.h"
#include "core/memory/backend.h"
#include "core/memory/module_counters.h"
#include "core/memory/module_names.h"
#include "core/memory/verbose_records.h"

namespace Kestrova::CMem {
namespace {

using namespace Accounting;

const char* levelName(int level) {
    switch (level) {
        case MSL_NORMAL: return "NORMAL";
        case MSL_HIGH: return "HIGH";
        case MSL_VERBOSE: return "VERBOSE";
        case MSL_DEBUG: return "DEBUG";
        default: return "UNKNOWN";
    }
}

// Holds the text by value, so a temporary made among the arguments of a reportPrintf call stays
// valid until that call returns.
struct SizeText {
    char text[64];
    explicit SizeText(int64_t bytes) { formatByteSize(bytes, text, sizeof text, true); }
};

// Signed 64-bit sums, so that subtracting frees from allocations can go below zero without
// wrapping.
struct Totals {
    int64_t allocs = 0;
    int64_t deallocs = 0;
    int64_t allocSize = 0;
};

// Prints a line for each module that counted an allocation or a free, and returns the sums that
// the total line and the leak section work from.
Totals writeModuleLines(const CounterTable& counters, bool countsOnly) {
    Totals totals;
    for (unsigned module = 0; module < kModuleCount; ++module) {
        const ModuleCounters& entry = counters[module];
        if (!entry.allocs && !entry.deallocs) continue;
        // With counts only, every free is booked to one fixed module, so frees and bytes per
        // module would mislead; dashes are printed instead, while the sums below still include
        // them.
        if (countsOnly) {
            reportPrintf("%12s  %8u                -                -\n", displayName(module), entry.allocs);
        } else {
            reportPrintf("%12s  %8u         %8u         %8s\n", displayName(module), entry.allocs, entry.deallocs,
                         SizeText(entry.allocSize).text);
        }
        totals.allocs += entry.allocs;
        totals.deallocs += entry.deallocs;
        totals.allocSize += entry.allocSize;
    }
    return totals;
}

void writeTotalLine(const Totals& totals, bool countsOnly) {
    // Frees are booked with usable sizes when only counts are kept, so the byte total means
    // something only when the counts match, and cannot go below zero then.
    const bool unknown = countsOnly && totals.allocs != totals.deallocs;
    // A 20-byte request served by a 32-byte block is booked as +20 and freed as -32; the resulting
    // -12 is shown as "0 B".
    const SizeText total(countsOnly && totals.allocSize < 0 ? 0 : totals.allocSize);
    reportPrintf("%12s  %8lld         %8lld         %8s\n", "Total:", static_cast<long long>(totals.allocs),
                 static_cast<long long>(totals.deallocs), unknown ? "?" : total.text);
}

// With counts only, freeing a block taken before the level was raised is still counted, so the
// active count can be negative; no leak line follows then.
void writeShutdownLeaks(const CounterTable& counters, const Totals& totals, Tier tier) {
    const int64_t active = totals.allocs - totals.deallocs;
    reportPrintf("\n  %lld active allocation(s) at shutdown:\n", static_cast<long long>(active));
    int64_t fromStl = 0;
    // From this tier on a free is booked to the module that made the allocation, so one module's
    // difference tells how many blocks it still holds.
    if (tier >= Tier::map) {
        fromStl = int64_t(counters[MM_ZOV_STL].allocs) - counters[MM_ZOV_STL].deallocs;
        if (fromStl > 0) {
            reportPrintf("    %lld from 'Zov-STL': expected behavior when global or static STL\n", static_cast<long long>(fromStl));
            reportPrintf("    objects are in use. They will be destroyed after this report.\n");
        } else {
            // Subtracting a negative difference would raise the leak count below, so it is treated
            // as 0.
            fromStl = 0;
        }
    }
    // With 5 active allocations, 2 of them from the STL module, 3 are reported as potential leaks.
    const int64_t potentialLeaks = active - fromStl;
    if (potentialLeaks <= 0) return;
    writeTerminalColour("\x1b[33m");
    reportPrintf("    %lld potential leak(s)%s\n", static_cast<long long>(potentialLeaks),
                 tier == Tier::counters ? ": increase the memory stats level\n    to HIGH, VERBOSE or DEBUG to get more information."
                                        : ".");
    writeTerminalColour("\x1b[0m");
}

void writeBooks(int level) {
    const Tier tier = tierOf(level);
    const bool countsOnly = tier == Tier::counters;
    const bool shutdown = shutdownCalled.load();
    // One snapshot feeds the module lines, the total and the leak section, so they agree with each
    // other even if other threads allocate while the report is written.
    const CounterTable counters = countersSnapshot();
    reportPrintf("  Level: %s   |   Phase: %s\n", levelName(level), shutdown ? "Shutdown" : "Runtime");
    reportPrintf(" ---------------------------------------------------------------\n\n");
    reportPrintf("       Module    Allocs         DeAllocs        AllocSize\n");
    reportPrintf("  --------------------------------------------------------\n");
    const Totals totals = writeModuleLines(counters, countsOnly);
    reportPrintf("  --------------------------------------------------------\n");
    writeTotalLine(totals, countsOnly);
    if (shutdown && totals.allocs != totals.deallocs) writeShutdownLeaks(counters, totals, tier);
    if (tier == Tier::verbose) writeVerboseFiles();
}

}  // namespace

// Writes the report to the report output and returns 0 in every case. A nonzero argument adds the
// back end's lines, as destroy() requests with info(1), but at the disabled level both the books
// and those lines are left out.
int info(int withBackEnd) {
    reportPrintf("\n========================== CMem Report ==========================\n");
    const int level = statsLevel.load();
    if (level == MSL_DISABLED) {
        reportPrintf("  Level: DISABLED\n");
    } else {
        writeBooks(level);
        if (withBackEnd) {
            reportPrintf("\n  Low-level allocator info:\n");
            backendInfo(reportPrintf);
        }
    }
    reportPrintf("================================================================\n");
    return 0;
}

}  // namespace Kestrova::CMem
