#pragma once
// A clock that moves one millisecond each time it is read, so that blocking waits (fades,
// the intro) end without real time passing.
#include <cstdint>

#include "core/timer/clock.h"

class RunningClock {
public:
    RunningClock() : previous(Kestrova::Clock::setSource(&RunningClock::read)) {}
    ~RunningClock() { Kestrova::Clock::setSource(previous); }
    RunningClock(const RunningClock&) = delete;
    RunningClock& operator=(const RunningClock&) = delete;
    static uint64_t nowMs() { return ticks() / 1000000; }
    static uint64_t nowNs() { return ticks(); }

private:
    static uint64_t& ticks() {
        static uint64_t value = 1000000000;
        return value;
    }
    static uint64_t read() { return ticks() += 1000000; }
    Kestrova::Clock::Source previous;
};
