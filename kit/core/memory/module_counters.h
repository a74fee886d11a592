#pragma once
// Blocks and bytes booked per memory module.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Kestrova::Accounting {

inline constexpr unsigned kModuleCount = 32;

// Numbers outside the 32 modules are booked to module 0.
inline unsigned clampModule(int module) { return unsigned(module) < kModuleCount ? unsigned(module) : 0; }

struct ModuleCounters {
    uint32_t allocs;
    uint32_t deallocs;
    int64_t allocSize;  // bytes booked minus bytes credited
};

using CounterTable = std::array<ModuleCounters, kModuleCount>;

void bookAlloc(unsigned module, size_t size);
void bookFree(unsigned module, size_t size);
CounterTable countersSnapshot();
bool anyAllocBooked();

}  // namespace Kestrova::Accounting
