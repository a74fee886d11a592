#pragma once
// Replaces the kit's time source for the life of a test, so loop timing is driven by hand.
#include <cstdint>

#include "core/timer/clock.h"

class FakeClock {
public:
    FakeClock() : previous(Kestrova::Clock::setSource(&FakeClock::read)) { now() = 1000000000; }
    ~FakeClock() { Kestrova::Clock::setSource(previous); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void advanceNs(uint64_t ns) { now() += ns; }
    void advanceMs(uint64_t ms) { now() += ms * 1000000; }
    // Brings the clock up to `ns` when it is behind.
    void catchUpTo(uint64_t ns) {
        if (now() < ns) now() = ns;
    }

private:
    static uint64_t& now() {
        static uint64_t value = 0;
        return value;
    }
    static uint64_t read() { return now(); }

    Kestrova::Clock::Source previous;
};
