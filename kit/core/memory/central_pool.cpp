#include "core/memory/central_pool.h"

#include <mutex>

#include "core/framework/spin_lock.h"

namespace Kestrova::Backend {
namespace {

// One cache line per class, so that threads busy with different classes share nothing.
struct alignas(64) CentralEntry {
    SpinLock lock;
    uint32_t uncarvedCount = 0;
    char* uncarved = nullptr;
    // Classes with two-word blocks: the first block of the top batch. Smaller classes: the
    // current node of their batch array list; the nodes before it are full, those after empty.
    void* batchStack = nullptr;
    void* looseList = nullptr;
    uint32_t looseCount = 0;
};
static_assert(sizeof(CentralEntry) == 64);

constinit CentralEntry pool[kClassSlots];

void* popBatch(CentralEntry& entry, unsigned sizeClass) {
    if (sizeClass >= kFirstTwoWordClass) {
        void* batch = entry.batchStack;
        if (batch) entry.batchStack = nextBatch(batch);
        return batch;
    }
    auto* node = static_cast<BatchArrayNode*>(entry.batchStack);
    if (!node) return nullptr;
    if (node->count == 0 && node->previous) {
        node = node->previous;
        entry.batchStack = node;
    }
    return node->count ? node->batches[--node->count] : nullptr;
}

void pushBatchLocked(CentralEntry& entry, unsigned sizeClass, void* batch) {
    if (sizeClass >= kFirstTwoWordClass) {
        nextBatch(batch) = entry.batchStack;
        entry.batchStack = batch;
        return;
    }
    // A chunk brings 512 slots and at most 510 batches of its blocks, so a full node always
    // has a next one.
    auto* node = static_cast<BatchArrayNode*>(entry.batchStack);
    if (node->count == kBatchesPerArrayNode) {
        node = node->next;
        entry.batchStack = node;
    }
    node->batches[node->count++] = batch;
}

PoolGrant takeLoose(CentralEntry& entry, unsigned batchSize) {
    PoolGrant grant{static_cast<char*>(entry.looseList), entry.looseCount, false};
    if (entry.looseCount > batchSize + 1) {
        void* last = entry.looseList;
        for (unsigned i = 1; i < batchSize; ++i) last = nextBlock(last);
        entry.looseList = nextBlock(last);
        nextBlock(last) = nullptr;
        entry.looseCount -= batchSize;
        grant.count = batchSize;
    } else {
        entry.looseList = nullptr;
        entry.looseCount = 0;
    }
    return grant;
}

PoolGrant carve(CentralEntry& entry, unsigned sizeClass, unsigned batchSize) {
    const uint32_t taken = entry.uncarvedCount < batchSize ? entry.uncarvedCount : batchSize;
    const size_t blockSize = blockSizeOf(sizeClass);
    PoolGrant grant{entry.uncarved, taken, true};
    entry.uncarved += size_t(taken) * blockSize;
    entry.uncarvedCount -= taken;
    if (entry.uncarvedCount == 0) {
        // Read before the caller links the blocks: for 8-byte blocks the link word is the
        // last block itself.
        char* link = uncarvedLinkOf(chunkOf(grant.first));
        entry.uncarved = link;
        if (link) entry.uncarvedCount = uint32_t((kChunkSize - (reinterpret_cast<uintptr_t>(link) & kChunkMask)) / blockSize);
    }
    return grant;
}

}  // namespace

PoolGrant takeFromPool(unsigned sizeClass) {
    CentralEntry& entry = pool[sizeClass];
    const unsigned batchSize = batchSizeOf(sizeClass);
    std::lock_guard guard(entry.lock);
    if (void* batch = popBatch(entry, sizeClass)) return {static_cast<char*>(batch), batchSize, false};
    if (entry.looseList) return takeLoose(entry, batchSize);
    if (entry.uncarvedCount) return carve(entry, sizeClass, batchSize);
    return {};
}

void adoptChunk(unsigned sizeClass, ChunkHead* chunk, uint32_t taken) {
    CentralEntry& entry = pool[sizeClass];
    const uint32_t remaining = blocksPerChunk(sizeClass) - taken;
    char* rest = firstBlockOf(chunk, sizeClass) + size_t(taken) * blockSizeOf(sizeClass);
    std::lock_guard guard(entry.lock);
    if (sizeClass < kFirstTwoWordClass) {
        BatchArrayNode* node = &reinterpret_cast<ArrayChunkHead*>(chunk)->node;
        node->count = 0;
        auto* current = static_cast<BatchArrayNode*>(entry.batchStack);
        node->previous = current;
        node->next = current ? current->next : nullptr;
        if (current) {
            if (current->next) current->next->previous = node;
            current->next = node;
        } else {
            entry.batchStack = node;
        }
    }
    // A chunk whose every block went to the caller keeps nothing to carve, and must not
    // displace what another thread installed meanwhile.
    if (remaining == 0) return;
    if (entry.uncarvedCount) uncarvedLinkOf(chunk) = entry.uncarved;
    entry.uncarved = rest;
    entry.uncarvedCount = remaining;
}

void pushBatch(unsigned sizeClass, void* batch) {
    CentralEntry& entry = pool[sizeClass];
    std::lock_guard guard(entry.lock);
    pushBatchLocked(entry, sizeClass, batch);
}

void takeBackThreadBlocks(unsigned sizeClass, void* pendingBatch, void* freeList, void* freeTail, uint32_t freeCount) {
    CentralEntry& entry = pool[sizeClass];
    std::lock_guard guard(entry.lock);
    if (pendingBatch) pushBatchLocked(entry, sizeClass, pendingBatch);
    if (freeList) {
        nextBlock(freeTail) = entry.looseList;
        entry.looseList = freeList;
        entry.looseCount += freeCount;
    }
}

}  // namespace Kestrova::Backend
