#pragma once
// The allocator back end under the memory accounting: size classes with a cache per thread,
// batches moving between threads through central pools, and large blocks straight from the
// system.
#include <cstddef>

#include "core/memory/chunk_layout.h"
#include "core/memory/system_regions.h"
#include "core/memory/thread_cache.h"

namespace Kestrova {

inline void* backendAlloc(size_t size) {
    using namespace Backend;
    const unsigned sizeClass = sizeClassOf(size);
    ClassCache& cache = threadCache.classes[sizeClass];
    if (void* block = cache.freeList) {
        cache.freeList = nextBlock(block);
        ++cache.counter;
        return block;
    }
    return refill(size, sizeClass);
}

// The block may come from any thread; it joins the calling thread's cache.
inline void backendFree(void* block) {
    using namespace Backend;
    if (isLargeOrNull(block)) {
        if (block) freeLarge(block);
        return;
    }
    const unsigned sizeClass = chunkOf(block)->sizeClass;
    ClassCache& cache = threadCache.classes[sizeClass];
    if (--cache.counter < 0) releaseBatch(cache, sizeClass);
    nextBlock(block) = cache.freeList;
    cache.freeList = block;
}

// The class's block size for a small block, the region's size for a large one, 0 for null.
size_t backendUsableSize(const void* block);

// Gives the calling thread's cached blocks to the central pool; runs when a thread ends.
void backendThreadExit();

using BackendInfoOutput = void (*)(const char* format, ...);
void backendInfo(BackendInfoOutput out);

}  // namespace Kestrova
