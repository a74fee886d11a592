#include "core/memory/thread_cache.h"

#include "core/memory/backend.h"
#include "core/memory/central_pool.h"
#include "core/platform/thread_exit.h"

namespace Kestrova::Backend {
namespace {

// A thread that only frees builds a cache as well, so both slow paths arrange for its return.
void watchThread() {
    if (threadCache.watched) return;
    threadCache.watched = true;
    ThreadExit::watchCurrentThread(backendThreadExit);
}

void linkAdjacent(char* first, uint32_t count, size_t blockSize) {
    char* block = first;
    for (uint32_t i = 1; i < count; ++i, block += blockSize) nextBlock(block) = block + blockSize;
    nextBlock(block) = nullptr;
}

// Fills the thread's share from a fresh chunk, outside every lock until the chunk is handed
// to the pool.
PoolGrant carveNewChunk(unsigned sizeClass) {
    ChunkHead* chunk = obtainChunk();
    if (!chunk) return {};
    const uint32_t available = blocksPerChunk(sizeClass);
    const uint32_t batchSize = batchSizeOf(sizeClass);
    const uint32_t taken = available < batchSize ? available : batchSize;
    chunk->sizeClass = sizeClass;
    char* first = firstBlockOf(chunk, sizeClass);
    linkAdjacent(first, taken, blockSizeOf(sizeClass));
    adoptChunk(sizeClass, chunk, taken);
    return {first, taken, false};
}

}  // namespace

void* refill(size_t size, unsigned sizeClass) {
    // The free list of class 2 may hold blocks; entering its refill would drop them.
    if (size == 0) return backendAlloc(1);
    if (size > kMaxSmallSize) return allocLarge(size);
    watchThread();
    ClassCache& cache = threadCache.classes[sizeClass];
    if (void* batch = cache.pendingBatch) {
        cache.pendingBatch = nullptr;
        cache.freeList = nextBlock(batch);
        cache.counter = 1;
        return batch;
    }
    PoolGrant grant = takeFromPool(sizeClass);
    if (grant.adjacent) linkAdjacent(grant.first, grant.count, blockSizeOf(sizeClass));
    if (!grant.count) grant = carveNewChunk(sizeClass);
    // A refused chunk leaves the counter as it was, so batches keep their full size.
    if (!grant.count) return nullptr;
    cache.counter = int32_t(batchSizeOf(sizeClass) - grant.count + 1);
    cache.freeList = nextBlock(grant.first);
    return grant.first;
}

void releaseBatch(ClassCache& cache, unsigned sizeClass) {
    watchThread();
    cache.counter = int32_t(batchSizeOf(sizeClass)) - 1;
    if (cache.pendingBatch) pushBatch(sizeClass, cache.pendingBatch);
    cache.pendingBatch = cache.freeList;
    cache.freeList = nullptr;
}

}  // namespace Kestrova::Backend

namespace Kestrova {

void backendThreadExit() {
    using namespace Backend;
    for (unsigned sizeClass = 0; sizeClass < kClassSlots; ++sizeClass) {
        ClassCache& cache = threadCache.classes[sizeClass];
        if (!cache.freeList && !cache.pendingBatch) continue;
        uint32_t count = 0;
        void* tail = nullptr;
        for (void* block = cache.freeList; block; block = nextBlock(block), ++count) tail = block;
        takeBackThreadBlocks(sizeClass, cache.pendingBatch, cache.freeList, tail, count);
        cache = {};
    }
}

}  // namespace Kestrova
