#include "core/timer/clock.h"

#include <SDL3/SDL_timer.h>

#include <atomic>

namespace Kestrova::Clock {

namespace {

uint64_t realNow() { return SDL_GetTicksNS(); }

// Read from any thread that writes a time-stamped log line.
std::atomic<Source> currentSource{&realNow};

}  // namespace

uint64_t nowNs() { return currentSource.load(std::memory_order_relaxed)(); }

Source setSource(Source source) {
    Source previous = currentSource.exchange(source ? source : &realNow);
    return previous == &realNow ? nullptr : previous;
}

}  // namespace Kestrova::Clock
