#pragma once
// The cache each thread keeps per size class: a free list, one pending batch held back before
// it goes to the central pool, and a counter that says when the free list has grown into a
// batch. Allocation and free touch only this cache in the common case.
#include <cstdint>

#include "core/memory/size_classes.h"

namespace Kestrova::Backend {

struct ClassCache {
    void* freeList;
    void* pendingBatch;
    // Blocks the free list can still take before it makes a batch: one plus the batch size
    // minus the free list's length, driven below zero by the free that completes a batch.
    int32_t counter;
};

struct ThreadCache {
    ClassCache classes[kClassSlots];
    bool watched;  // the thread's end gives the cache back
};

// Constant-initialised, so every access is a plain thread-local load with no guard.
inline thread_local constinit ThreadCache threadCache{};

// Slow path of allocation: a pending batch, the central pool, a new chunk, or the large path.
void* refill(size_t size, unsigned sizeClass);

// Slow path of free: the pending batch goes to the central pool and the free list, now a
// full batch, becomes the pending one.
void releaseBatch(ClassCache& cache, unsigned sizeClass);

}  // namespace Kestrova::Backend
