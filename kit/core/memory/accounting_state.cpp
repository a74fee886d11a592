/*
 * Keeps the fast-path flag derived from the service state and the statistics level.
 */
#include "core/memory/accounting_state.h"

namespace Kestrova::Accounting {

constinit std::atomic<bool> serving{true};
constinit std::atomic<bool> shutdownCalled{false};
constinit std::atomic<int> statsLevel{0};
constinit std::atomic<bool> plainService{true};

void storeStatsLevel(int level) {
    statsLevel.store(level);
    // After endService() this stays false even at level 0, as serving is false.
    plainService.store(serving.load() && tierOf(level) == Tier::none);
}

void endService() {
    serving.store(false);
    plainService.store(false);
}

}  // namespace Kestrova::Accounting
