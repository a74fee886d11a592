#pragma once
// The one place where the kit reads the time. Everything that paces or measures (the
// timer, the update loop, log time stamps) goes through here, so tests can replace the
// source and drive time by hand.
#include <cstdint>

namespace Kestrova::Clock {

// Nanoseconds on a monotonic clock with an arbitrary origin.
uint64_t nowNs();

inline uint64_t nowMs() { return nowNs() / 1000000u; }

using Source = uint64_t (*)();

// Replaces the source (null restores the real one) and returns the previous one.
Source setSource(Source source);

}  // namespace Kestrova::Clock
