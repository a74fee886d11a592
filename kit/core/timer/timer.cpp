/*
 * Answers the public Timer calls from the private state object, which the constructor allocates.
 * Most getters return values stored by the last update, setRate or init, while getTicksNow and
 * getHiResTime read the clock when called. Before init the getters give a fixed answer instead, -1
 * for rates and seconds and 0 for counts and ticks. The destructor reports benchmarks that were
 * not closed.
 */
#include <Kestrova/Routines.h>
#include <Kestrova/Timer.h>

#include "core/log/default_log.h"
#include "core/timer/timer_pimpl.h"

namespace Kestrova {

Timer::Timer() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for Timer allocation.");
}

Timer::~Timer() {
    const int open = static_cast<int>(partOf<PIMPL>(*this).benches.size());
    Log* log = defaultLog();
    if (open == 0 || !log) return;
    log->msg(LL_WARNING, "\n[Timer] Warning: your application has left %d microbenchmarks opened.\n", open);
    // info(0) rather than info(-1), because -1 would stop before the list of benchmarks that this
    // warning is about.
    if (log->getLogLevel() > LL_INFO) info(0);
}

bool Timer::init(eTimerState state) { return partOf<PIMPL>(*this).init(state); }

bool Timer::setRate(uint16_t render, uint16_t logic) { return partOf<PIMPL>(*this).setRate(render, logic); }

int Timer::getRFR() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    // -1 marks a timer that is not initialised, since 0 is a real setting: no limit.
    return part.initialised ? part.renderRate : -1;
}

int Timer::getLFR() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised ? part.logicRate : -1;
}

unsigned Timer::getCurrentRFR() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised ? part.lastSecondRenderFrames : 0;
}

unsigned Timer::getCurrentLFR() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised ? part.lastSecondLogicFrames : 0;
}

float Timer::getAverageRFR() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised ? part.averageRenderRate : -1.0f;
}

float Timer::getAverageLFR() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised ? part.averageLogicRate : -1.0f;
}

unsigned Timer::getRenderFrames() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised ? part.renderFrames : 0;
}

unsigned Timer::getLogicFrames() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised ? part.logicFrames : 0;
}

uint64_t Timer::getTicks() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    // Time as of the last update, so it stands still between updates. Right after init it is 1,
    // because init puts lastUpdateMs one millisecond past the start.
    return part.initialised ? part.lastUpdateMs - part.startMs : 0;
}

uint64_t Timer::getTicksNow() const { return partOf<PIMPL>(*this).ticksNow(); }

float Timer::getTime() const {
    const PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised ? static_cast<float>(getTicks()) / 1000.0f : -1.0f;
}

uint64_t Timer::getHiResTime() const { return partOf<PIMPL>(*this).hiResTime(); }

}  // namespace Kestrova
