#pragma once
// The pool shared by all threads, one entry per size class: batches that threads gave back,
// loose blocks left by threads that ended, and the uncarved rest of the class's newest chunk.
#include "core/memory/chunk_layout.h"

namespace Kestrova::Backend {

// What the pool hands a thread: a linked list, or a run of adjacent uncarved blocks that the
// thread links itself once the entry is unlocked. Empty when `count` is 0.
struct PoolGrant {
    char* first = nullptr;
    uint32_t count = 0;
    bool adjacent = false;
};

// A whole batch when there is one, else loose blocks, else blocks carved from the chunk.
PoolGrant takeFromPool(unsigned sizeClass);

// Makes a fresh chunk, whose first `taken` blocks its caller keeps, the class's source of
// uncarved blocks.
void adoptChunk(unsigned sizeClass, ChunkHead* chunk, uint32_t taken);

void pushBatch(unsigned sizeClass, void* batch);

// What an ending thread held for the class: its pending batch (may be null) and its free list
// (may be empty), whose last block is `freeTail`.
void takeBackThreadBlocks(unsigned sizeClass, void* pendingBatch, void* freeList, void* freeTail, uint32_t freeCount);

}  // namespace Kestrova::Backend
