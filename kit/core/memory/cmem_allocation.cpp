// Allocation and free through the accounting: the block comes from the back end and is booked
// as the statistics level says.
#include <Kestrova/Memory.h>

#include <bit>
#include <cstring>

#include "core/memory/accounting_state.h"
#include "core/memory/allocation_map.h"
#include "core/memory/block_source.h"
#include "core/memory/module_counters.h"
#include "core/memory/verbose_records.h"

namespace Kestrova::CMem {
namespace {

using namespace Accounting;

[[gnu::noinline]] void* allocBooked(size_t size, eMemoryModule module) {
    if (!serving.load(std::memory_order_relaxed)) return nullptr;
    void* block = takeBlock(size);
    const Tier tier = currentTier();
    if (!block || tier == Tier::none) return block;
    const unsigned bookedModule = clampModule(module);
    if (tier == Tier::verbose) recordVerboseAlloc(bookedModule, size);
    if (tier >= Tier::map) recordBooking(block, {bookedModule, size});
    bookAlloc(bookedModule, size);
    return block;
}

[[gnu::noinline]] void freeBooked(void* block) {
    if (!block || !serving.load(std::memory_order_relaxed)) return;
    const Tier tier = currentTier();
    if (tier == Tier::none) {
        giveBlock(block);
        return;
    }
    // With counts only, the block's module and requested size are unknown: the free goes to
    // the totals, through the SDL3 module, with the usable size.
    Booking booking{MM_SDL3, 0};
    if (tier == Tier::counters) {
        booking.size = blockUsableSize(block);
    } else if (!takeBooking(block, booking)) {
        giveBlock(block);  // taken before the level was raised
        return;
    }
    bookFree(booking.module, booking.size);
    if (tier == Tier::verbose) recordVerboseFree(booking.module, booking.size);
    giveBlock(block);
}

}  // namespace

void* alloc(size_t size, eMemoryModule module) {
    if (plainService.load(std::memory_order_relaxed)) return takeBlock(size);
    return allocBooked(size, module);
}

void free(void* block) {
    if (plainService.load(std::memory_order_relaxed)) {
        giveBlock(block);
        return;
    }
    freeBooked(block);
}

void freeAligned(void* block) { free(block); }

void* calloc(size_t count, size_t size, eMemoryModule module) {
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) return nullptr;
    void* block = alloc(total, module);
    if (block) std::memset(block, 0, total);
    return block;
}

void* realloc(void* block, size_t size, eMemoryModule module) {
    if (!block) return alloc(size, module);
    // After shutdown began the block's memory may be gone; leave it alone.
    if (!serving.load(std::memory_order_relaxed)) return nullptr;
    if (size == 0) {
        free(block);
        return nullptr;
    }
    // Blocks never shrink, and one that already holds the new size keeps its booking.
    const size_t usable = blockUsableSize(block);
    if (usable >= size) return block;
    void* grown = alloc(size, module);
    if (!grown) return nullptr;
    std::memcpy(grown, block, usable);
    free(block);
    return grown;
}

void* allocAligned(size_t size, size_t alignment, eMemoryModule module) {
    // Blocks of a power-of-two size are aligned to that size, up to the chunk size of large
    // blocks; a stricter alignment cannot be served.
    if (alignment < 8) alignment = 8;
    if (alignment > kLargestAlignment) return nullptr;
    alignment = std::bit_ceil(alignment);
    // An empty request still needs a block of the alignment's size to be aligned.
    if (size == 0) size = alignment;
    if (size > SIZE_MAX - (alignment - 1)) return nullptr;
    return alloc((size + alignment - 1) & ~(alignment - 1), module);
}

}  // namespace Kestrova::CMem
