/*
 * Counts frames and turns the counts into rates. init fixes the start time and clears the
 * counters, the two count functions add to a running total and to a count for the current second,
 * and update turns these into averages and last-second figures at intervals. Apart from the two
 * clock readers, the functions here refuse or do nothing until init has run, and the clock readers
 * answer 0.
 */
#include "core/timer/timer_pimpl.h"

#include <algorithm>

#include "core/log/default_log.h"
#include "core/timer/clock.h"

namespace Kestrova {

bool Timer::PIMPL::init(eTimerState state) {
    if (state == TS_RESTART) {
        // A restart needs a running timer and keeps its frame rates; any other state sets both
        // rates to 0, which means unlimited.
        if (!initialised) return false;
    } else {
        renderRate = 0;
        logicRate = 0;
    }
    lastSecondRenderFrames = 0;
    lastSecondLogicFrames = 0;
    averageRenderRate = 0.0f;
    averageLogicRate = 0.0f;
    executionTime = 0.0f;
    logicFrames = 0;
    renderFrames = 0;
    thisSecondRenderFrames = 0;
    thisSecondLogicFrames = 0;

    startNs = Clock::nowNs();
    startMs = startNs / 1000000u;
    lastUpdateMs = startMs + 1;
    // The first second and the first statistics period run from the start.
    secondMarkMs = startMs;
    statisticsMarkMs = startMs;
    initialised = true;
    return true;
}

bool Timer::PIMPL::setRate(uint16_t render, uint16_t logic) {
    if (!initialised) return false;
    // Rates above the maximum are cut without an error: 600 render frames become 500. A rate of 0
    // stays 0.
    renderRate = std::min(render, maxRenderRate);
    logicRate = std::min(logic, maxLogicRate);
    // Until the first second has passed, reports show the rates asked for.
    lastSecondRenderFrames = renderRate;
    lastSecondLogicFrames = logicRate;
    averageRenderRate = renderRate;
    averageLogicRate = logicRate;
    return true;
}

int Timer::PIMPL::update(uint64_t hiResNow) {
    if (!initialised) {
        if (!warnedNotInitialised) {
            // Set even when there is no log to write to, so the warning is tried a single time,
            // however often the loop calls.
            warnedNotInitialised = true;
            if (Log* log = defaultLog()) log->msg(LL_WARNING, "[Timer] Warning: Timer is not initialized.\n");
        }
        return -1;
    }
    // hiResNow counts from startNs, so the sum is formed before dividing, to land on the same
    // scale as startMs. With startNs 5000900000 and hiResNow 100000 the result is 5001; dividing
    // the parts separately would give 5000.
    const uint64_t now = (startNs + hiResNow) / 1000000u;
    lastUpdateMs = now;
    if (now - statisticsMarkMs > 250) {
        statisticsMarkMs = now;
        const uint64_t elapsedMs = std::max<uint64_t>(now - startMs, 1);
        executionTime = static_cast<float>(elapsedMs) / 1000.0f;
        // The average covers the whole time since the start, not the last 250 ms: 120 frames after
        // 2000 ms give 60.
        averageRenderRate = static_cast<float>(renderFrames) / executionTime;
        averageLogicRate = static_cast<float>(logicFrames) / executionTime;
    }
    if (now - secondMarkMs > 1000) {
        // The mark moves to the present, not by exactly 1000 ms, so a "second" lasts until the
        // first update past the limit. After a long pause the count spans the whole pause.
        secondMarkMs = now;
        lastSecondRenderFrames = thisSecondRenderFrames;
        lastSecondLogicFrames = thisSecondLogicFrames;
        thisSecondRenderFrames = 0;
        thisSecondLogicFrames = 0;
    }
    return 0;
}

uint64_t Timer::PIMPL::hiResTime() const { return initialised ? Clock::nowNs() - startNs : 0; }

uint64_t Timer::PIMPL::ticksNow() const { return initialised ? Clock::nowMs() - startMs : 0; }

void Timer::PIMPL::countLogicFrame() {
    if (!initialised) return;
    ++logicFrames;
    ++thisSecondLogicFrames;
}

void Timer::PIMPL::countRenderFrame() {
    if (!initialised) return;
    ++renderFrames;
    ++thisSecondRenderFrames;
}

}  // namespace Kestrova
