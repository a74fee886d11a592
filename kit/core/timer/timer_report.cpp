/*
 * Writes the timer's state to the log: running time, frame totals, preferred and measured rates,
 * and the number of benchmarks. The key chooses whether the benchmarks themselves follow. The
 * figures are those left by the last update, so reporting changes none of them, and info answers
 * true on every path.
 */
#include <Kestrova/Timer.h>

#include "core/framework/report.h"
#include "core/timer/timer_pimpl.h"

namespace Kestrova {

namespace {

// A preferred rate of 0 means no limit and selects the second wording.
void writeRateLine(Log& log, const char* name, uint16_t preferred, uint32_t lastSecond, float average) {
    if (preferred)
        log.msg(LL_INFO, "- %s Frame Rate: Preferred %d - Last second %d - Average %.2f\n", name, preferred,
                static_cast<int>(lastSecond), static_cast<double>(average));
    else
        log.msg(LL_INFO, "- %s Frame Rate: Unlimited - Last second %d - Average %.2f\n", name,
                static_cast<int>(lastSecond), static_cast<double>(average));
}

}  // namespace

bool Timer::info(int key) {
    PIMPL& part = partOf<PIMPL>(*this);
    ReportScope report("\n[Timer Module] Info:\n");
    // When the report cannot be opened nothing is written, and that still counts as success.
    if (!report) return true;
    Log& log = *report.operator->();
    if (!part.initialised) {
        log.msg(LL_INFO, "- Timer is not initialized.\n");
        return true;
    }
    // The seconds are renewed once per statistics period but the ticks at every update, so the two
    // can differ by a fraction of a second.
    log.msg(LL_INFO, "- Execution time: %.2fs (%llu ticks)\n", static_cast<double>(part.executionTime),
            static_cast<unsigned long long>(getTicks()));
    log.msg(LL_INFO, "- Total Logic Frames: %d - Total Render Frames: %d\n", static_cast<int>(part.logicFrames),
            static_cast<int>(part.renderFrames));
    writeRateLine(log, "Logic", part.logicRate, part.lastSecondLogicFrames, part.averageLogicRate);
    writeRateLine(log, "Render", part.renderRate, part.lastSecondRenderFrames, part.averageRenderRate);
    log.msg(LL_INFO, "- Microbenchmarks: %d\n", static_cast<int>(part.benches.size()));
    // Any key other than -1 goes on to list the benchmarks, in ascending id order because the map
    // is sorted.
    if (key == -1) return true;
    for (const auto& [id, bench] : part.benches) {
        log.msg(LL_INFO, "\n");
        log.pushIndent(2);
        benchInfo(id);
        log.popIndent();
    }
    return true;
}

}  // namespace Kestrova
