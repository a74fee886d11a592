#pragma once
// How a 1 MiB chunk is laid out: a header at its start (the first word names its class, so a
// block's class is found by masking its address), blocks packed against its end, and a link
// word in its last 8 bytes that can point at another chunk's uncarved blocks.
#include "core/memory/size_classes.h"

namespace Kestrova::Backend {

struct ChunkHead {
    uint32_t sizeClass;
    ChunkHead* nextChunk;  // every chunk obtained from the system, for the end of the accounting
    // The accounting's bookings of the chunk's blocks, one word per block, from the C
    // runtime's heap; made by the first booking and released when the accounting ends.
    uint32_t* bookings;
};

// Classes whose blocks cannot carry a batch link keep their batch stack in arrays of batch
// pointers, one array per chunk, linked into a list through the chunks' headers.
inline constexpr unsigned kBatchesPerArrayNode = 512;

struct BatchArrayNode {
    BatchArrayNode* previous;
    BatchArrayNode* next;
    uint32_t count;
    void* batches[kBatchesPerArrayNode];
};

struct ArrayChunkHead {
    ChunkHead head;
    BatchArrayNode node;
};

inline constexpr size_t kTwoWordChunkHeader = 64;
inline constexpr size_t kArrayChunkHeader = 4160;
static_assert(sizeof(ChunkHead) <= kTwoWordChunkHeader);
static_assert(sizeof(ArrayChunkHead) <= kArrayChunkHeader);

inline ChunkHead* chunkOf(const void* block) {
    return reinterpret_cast<ChunkHead*>(reinterpret_cast<uintptr_t>(block) & ~kChunkMask);
}

// Large blocks start on a chunk boundary and small blocks never do.
inline bool isLargeOrNull(const void* block) { return (reinterpret_cast<uintptr_t>(block) & kChunkMask) == 0; }

inline uint32_t blocksPerChunk(unsigned sizeClass) {
    const size_t header = sizeClass < kFirstTwoWordClass ? kArrayChunkHeader : kTwoWordChunkHeader;
    return uint32_t((kChunkSize - header) / blockSizeOf(sizeClass));
}

inline char* firstBlockOf(ChunkHead* chunk, unsigned sizeClass) {
    return reinterpret_cast<char*>(chunk) + kChunkSize - size_t(blocksPerChunk(sizeClass)) * blockSizeOf(sizeClass);
}

inline char*& uncarvedLinkOf(ChunkHead* chunk) {
    return *reinterpret_cast<char**>(reinterpret_cast<char*>(chunk) + kChunkSize - sizeof(char*));
}

// Free blocks form lists through their first word; the first block of a batch on a batch
// stack links to the next batch through its second word.
inline void*& nextBlock(void* block) { return *static_cast<void**>(block); }
inline void*& nextBatch(void* block) { return static_cast<void**>(block)[1]; }

}  // namespace Kestrova::Backend
