#include "core/memory/module_counters.h"

#include <mutex>

#include "core/framework/spin_lock.h"

namespace Kestrova::Accounting {
namespace {

constinit SpinLock countersLock;
constinit CounterTable counters{};

}  // namespace

void bookAlloc(unsigned module, size_t size) {
    std::lock_guard guard(countersLock);
    ++counters[module].allocs;
    counters[module].allocSize += int64_t(size);
}

void bookFree(unsigned module, size_t size) {
    std::lock_guard guard(countersLock);
    ++counters[module].deallocs;
    counters[module].allocSize -= int64_t(size);
}

CounterTable countersSnapshot() {
    std::lock_guard guard(countersLock);
    return counters;
}

bool anyAllocBooked() {
    std::lock_guard guard(countersLock);
    for (const ModuleCounters& module : counters) {
        if (module.allocs) return true;
    }
    return false;
}

}  // namespace Kestrova::Accounting
