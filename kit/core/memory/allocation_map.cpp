#include "core/memory/allocation_map.h"

#include <cstdlib>
#include <mutex>

#include "core/framework/spin_lock.h"
#include "core/memory/chunk_bookings.h"
#include "core/memory/chunk_layout.h"

namespace Kestrova::Accounting {
namespace {

// The back end's small blocks are booked beside their chunks. The rest (large blocks, and every
// block of a sanitizer build, which comes from the C runtime) go to a map split into shards by
// address, each under its own lock, so that threads booking different blocks rarely meet. A shard is an open-addressing table in one array from the C
// runtime's heap: booking neither allocates per block, nor recurses, nor shows in the report.
// It is never destroyed: blocks are freed until the very end of the process.
constexpr unsigned kShardBits = 6;
constexpr size_t kFirstCapacity = 16;

// Linear probing with backward-shift removal: no slot is ever marked erased, so a lookup ends
// at the first free slot however many blocks came and went.
struct Slot {
    const void* block;  // null: free
    Booking booking;
};

struct alignas(64) Shard {
    SpinLock lock;
    Slot* slots = nullptr;
    size_t capacity = 0;  // a power of two
    size_t live = 0;
};

constinit Shard shards[size_t(1) << kShardBits];

uint64_t mix(const void* block) {
    uint64_t z = uint64_t(reinterpret_cast<uintptr_t>(block));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Shard& shardOf(uint64_t hash) { return shards[hash & ((size_t(1) << kShardBits) - 1)]; }
size_t homeOf(uint64_t hash, size_t capacity) { return size_t(hash >> kShardBits) & (capacity - 1); }

// The slot holding `block`, or null.
Slot* find(Shard& shard, const void* block, uint64_t hash) {
    if (!shard.slots) return nullptr;
    for (size_t i = homeOf(hash, shard.capacity);; i = (i + 1) & (shard.capacity - 1)) {
        Slot& slot = shard.slots[i];
        if (slot.block == block) return &slot;
        if (!slot.block) return nullptr;
    }
}

// A table with room for one more block; false when memory ran out.
bool makeRoom(Shard& shard) {
    if ((shard.live + 1) * 4 <= shard.capacity * 3) return true;
    size_t capacity = kFirstCapacity;
    while (capacity < (shard.live + 1) * 2) capacity *= 2;
    auto* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
    if (!slots) return false;
    for (size_t i = 0; i < shard.capacity; ++i) {
        const Slot& old = shard.slots[i];
        if (!old.block) continue;
        size_t at = homeOf(mix(old.block), capacity);
        while (slots[at].block) at = (at + 1) & (capacity - 1);
        slots[at] = old;
    }
    std::free(shard.slots);
    shard.slots = slots;
    shard.capacity = capacity;
    return true;
}

// Frees slot `at` and moves later blocks of its run back, so that each stays reachable from
// its home slot.
void removeAt(Shard& shard, size_t at) {
    const size_t mask = shard.capacity - 1;
    for (size_t next = (at + 1) & mask; shard.slots[next].block; next = (next + 1) & mask) {
        const size_t home = homeOf(mix(shard.slots[next].block), shard.capacity);
        // The block may fill the hole when its home is not between the hole and it (cyclically).
        if (((next - home) & mask) >= ((next - at) & mask)) {
            shard.slots[at] = shard.slots[next];
            at = next;
        }
    }
    shard.slots[at].block = nullptr;
}

// Whether the block is a small one of the back end's chunks.
bool inChunk(const void* block) {
#if defined(KESTROVA_SANITIZE)
    (void)block;
    return false;
#else
    return !Backend::isLargeOrNull(block);
#endif
}

}  // namespace

void recordBooking(const void* block, Booking booking) {
    if (inChunk(block)) {
        // Without a table the block stays unbooked; its free will be ignored by the books as well.
        recordChunkBooking(block, booking);
        return;
    }
    const uint64_t hash = mix(block);
    Shard& shard = shardOf(hash);
    std::lock_guard guard(shard.lock);
    if (Slot* slot = find(shard, block, hash)) {
        slot->booking = booking;
        return;
    }
    // Without room the block stays unbooked; its free will be ignored by the books as well.
    if (!makeRoom(shard)) return;
    size_t at = homeOf(hash, shard.capacity);
    while (shard.slots[at].block) at = (at + 1) & (shard.capacity - 1);
    shard.slots[at] = {block, booking};
    ++shard.live;
}

bool takeBooking(const void* block, Booking& booking) {
    if (inChunk(block)) return takeChunkBooking(block, booking);
    const uint64_t hash = mix(block);
    Shard& shard = shardOf(hash);
    std::lock_guard guard(shard.lock);
    Slot* slot = find(shard, block, hash);
    if (!slot) return false;
    booking = slot->booking;
    removeAt(shard, size_t(slot - shard.slots));
    --shard.live;
    return true;
}

}  // namespace Kestrova::Accounting
