#include "core/memory/system_regions.h"

#include <atomic>
#include <mutex>

#include "core/framework/spin_lock.h"
#include "core/platform/virtual_memory.h"

namespace Kestrova::Backend {
namespace {

// Never held while the system is asked for memory, nor together with a pool entry's lock.
constinit SpinLock regionLock;
constinit ChunkHead* chunkList = nullptr;
constinit RegionCounts counts{};
std::atomic<bool> released{false};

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
    void* block = VirtualMemory::reserveAligned(regionSize, kChunkSize);
    if (!block) return nullptr;
    std::lock_guard guard(regionLock);
    ++counts.largeServed;
    counts.largeBytes += regionSize;
    if (counts.largeBytes > counts.largePeakBytes) counts.largePeakBytes = counts.largeBytes;
    return block;
}

void freeLarge(void* block) {
    const size_t regionSize = VirtualMemory::regionSize(block);
    VirtualMemory::release(block);
    std::lock_guard guard(regionLock);
    counts.largeBytes -= regionSize;
}

size_t largeUsableSize(const void* block) { return VirtualMemory::regionSize(block); }

void releaseAllChunks() {
    released.store(true);
    ChunkHead* chunk;
    {
        std::lock_guard guard(regionLock);
        chunk = chunkList;
        chunkList = nullptr;
    }
    while (chunk) {
        ChunkHead* next = chunk->nextChunk;
        VirtualMemory::release(chunk);
        std::lock_guard guard(regionLock);
        --counts.chunksHeld;
        chunk = next;
    }
}

bool chunksReleased() { return released.load(); }

RegionCounts regionCounts() {
    std::lock_guard guard(regionLock);
    return counts;
}

}  // namespace Kestrova::Backend
