#include "core/memory/chunk_bookings.h"

#include <atomic>
#include <cstdlib>

#include "core/memory/chunk_layout.h"

namespace Kestrova::Accounting {
namespace {

using namespace Backend;

// A word is 0 for a block that is not booked, else 1 | module << 1 | slack << 6, where the
// slack is the block size minus the requested size. A block's class is the smallest that
// holds the request, so the slack stays below half the block size (below 2^18), or at
// most 8 in the smallest class.
constexpr unsigned kModuleShift = 1;
constexpr unsigned kSlackShift = 6;
constexpr uint32_t kModuleMask = 31;

uint32_t& wordOf(uint32_t* table, ChunkHead* chunk, const void* block) {
    const unsigned sizeClass = chunk->sizeClass;
    const size_t offset = size_t(static_cast<const char*>(block) - firstBlockOf(chunk, sizeClass));
    return table[offset >> (sizeClass + 1)];
}

// The chunk's table, made on first use; null when the C runtime's heap has no room for it.
uint32_t* tableOf(ChunkHead* chunk) {
    std::atomic_ref<uint32_t*> shared(chunk->bookings);
    if (uint32_t* table = shared.load(std::memory_order_acquire)) [[likely]]
        return table;
    auto* made = static_cast<uint32_t*>(std::calloc(blocksPerChunk(chunk->sizeClass), sizeof(uint32_t)));
    if (!made) return nullptr;
    // Blocks of one chunk are booked by several threads: the first table made is the one kept.
    uint32_t* expected = nullptr;
    if (shared.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
    std::free(made);
    return expected;
}

}  // namespace

bool recordChunkBooking(const void* block, Booking booking) {
    ChunkHead* chunk = chunkOf(block);
    uint32_t* table = tableOf(chunk);
    if (!table) return false;
    const uint64_t slack = blockSizeOf(chunk->sizeClass) - booking.size;
    wordOf(table, chunk, block) = uint32_t(1 | booking.module << kModuleShift | slack << kSlackShift);
    return true;
}

bool takeChunkBooking(const void* block, Booking& booking) {
    ChunkHead* chunk = chunkOf(block);
    uint32_t* table = std::atomic_ref<uint32_t*>(chunk->bookings).load(std::memory_order_acquire);
    if (!table) return false;
    uint32_t& word = wordOf(table, chunk, block);
    if (!word) return false;
    booking.module = (word >> kModuleShift) & kModuleMask;
    booking.size = blockSizeOf(chunk->sizeClass) - (word >> kSlackShift);
    word = 0;
    return true;
}

}  // namespace Kestrova::Accounting
