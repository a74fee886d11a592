#pragma once
// Memory the back end takes from the system: 1 MiB chunks for the size classes, kept for the
// process's life, and large blocks, each a region of its own released when freed.
#include <cstddef>

#include "core/memory/chunk_layout.h"

namespace Kestrova::Backend {

// A committed chunk aligned to its size, recorded for the end of the accounting; null when
// refused.
ChunkHead* obtainChunk();

void* allocLarge(size_t size);
void freeLarge(void* block);
size_t largeUsableSize(const void* block);

// Once the accounting has ended: the spare large regions and the chunks' booking tables go
// back, which no block can need any more. The chunks stay, for the blocks still held in them.
void releaseUnusedMemory();

struct RegionCounts {
    size_t chunksHeld;
    size_t chunksObtained;
    size_t largeServed;
    size_t largeBytes;
    size_t largePeakBytes;
};
RegionCounts regionCounts();

}  // namespace Kestrova::Backend
