#pragma once
// Whether the accounting still serves, and how much it books.
#include <atomic>

namespace Kestrova::Accounting {

// What a statistics level books; levels between the named ones book as the named level
// below them.
enum class Tier { none, counters, map, verbose };

constexpr Tier tierOf(int level) {
    if (level <= 0) return Tier::none;
    if (level < 4) return Tier::counters;
    if (level < 8) return Tier::map;
    return Tier::verbose;
}

// Read without a lock: the level is set before other threads start and the service ends
// after they have ended.
extern constinit std::atomic<bool> serving;
// Set once destroy() has been called, even when the kit still ran and the accounting went on
// serving: the reports then speak of the shutdown.
extern constinit std::atomic<bool> shutdownCalled;
extern constinit std::atomic<int> statsLevel;
// Serving with nothing to book: the one test on the fast paths.
extern constinit std::atomic<bool> plainService;

inline Tier currentTier() { return tierOf(statsLevel.load(std::memory_order_relaxed)); }

void storeStatsLevel(int level);
void endService();

}  // namespace Kestrova::Accounting
