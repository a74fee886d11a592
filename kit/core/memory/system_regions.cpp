#include "core/memory/system_regions.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "core/framework/spin_lock.h"
#include "core/platform/virtual_memory.h"

namespace Kestrova::Backend {
namespace {

// Never held while the system is asked for memory, nor together with a pool entry's lock.
constinit SpinLock regionLock;
constinit ChunkHead* chunkList = nullptr;
constinit RegionCounts counts{};

// A few freed large regions are kept for the next request of the same size: a fresh region
// faults on the first touch of every page, which for blocks loaded and freed one after
// another (images, documents) costs more than the work done in them. Bounded, so that little
// memory is held back.
constexpr size_t kKeptRegions = 4;
constexpr size_t kKeptBytesLimit = size_t(32) << 20;
constinit void* kept[kKeptRegions] = {};
constinit size_t keptSizes[kKeptRegions] = {};
constinit size_t keptBytes = 0;

// A kept region of exactly this size, taken out of the store; null when there is none.
// Called with regionLock held.
void* takeKept(size_t regionSize) {
    for (size_t i = 0; i < kKeptRegions; ++i) {
        if (!kept[i] || keptSizes[i] != regionSize) continue;
        void* region = kept[i];
        kept[i] = nullptr;
        keptBytes -= regionSize;
        return region;
    }
    return nullptr;
}

// Whether the region went into the store. Called with regionLock held.
bool keep(void* region, size_t regionSize) {
    if (keptBytes + regionSize > kKeptBytesLimit) return false;
    for (size_t i = 0; i < kKeptRegions; ++i) {
        if (kept[i]) continue;
        kept[i] = region;
        keptSizes[i] = regionSize;
        keptBytes += regionSize;
        return true;
    }
    return false;
}

}  // namespace

ChunkHead* obtainChunk() {
    auto* chunk = static_cast<ChunkHead*>(VirtualMemory::reserveAligned(kChunkSize, kChunkSize));
    if (!chunk) return nullptr;
    std::lock_guard guard(regionLock);
    chunk->nextChunk = chunkList;
    chunkList = chunk;
    ++counts.chunksHeld;
    ++counts.chunksObtained;
    return chunk;
}

void* allocLarge(size_t size) {
    if (size > SIZE_MAX - kChunkMask) return nullptr;
    const size_t regionSize = (size + kChunkMask) & ~kChunkMask;
    void* block = nullptr;
    {
        std::lock_guard guard(regionLock);
        block = takeKept(regionSize);
    }
    if (!block) block = VirtualMemory::reserveAligned(regionSize, kChunkSize);
    if (!block) return nullptr;
    std::lock_guard guard(regionLock);
    ++counts.largeServed;
    counts.largeBytes += regionSize;
    if (counts.largeBytes > counts.largePeakBytes) counts.largePeakBytes = counts.largeBytes;
    return block;
}

void freeLarge(void* block) {
    const size_t regionSize = VirtualMemory::regionSize(block);
    {
        std::lock_guard guard(regionLock);
        counts.largeBytes -= regionSize;
        if (keep(block, regionSize)) return;
    }
    VirtualMemory::release(block);
}

size_t largeUsableSize(const void* block) { return VirtualMemory::regionSize(block); }

void releaseUnusedMemory() {
    ChunkHead* chunk;
    void* regions[kKeptRegions];
    {
        std::lock_guard guard(regionLock);
        chunk = chunkList;
        for (size_t i = 0; i < kKeptRegions; ++i) regions[i] = std::exchange(kept[i], nullptr);
        keptBytes = 0;
    }
    for (void* region : regions)
        if (region) VirtualMemory::release(region);
    for (; chunk; chunk = chunk->nextChunk) std::free(std::exchange(chunk->bookings, nullptr));
}

RegionCounts regionCounts() {
    std::lock_guard guard(regionLock);
    return counts;
}

}  // namespace Kestrova::Backend
