#pragma once
// Memory the back end takes from the system: 1 MiB chunks for the size classes, kept until the
// back end is destroyed, and large blocks, each a region of its own released when freed.
#include <cstddef>

#include "core/memory/chunk_layout.h"

namespace Kestrova::Backend {

// A committed chunk aligned to its size, recorded for the final release; null when refused.
ChunkHead* obtainChunk();

void* allocLarge(size_t size);
void freeLarge(void* block);
size_t largeUsableSize(const void* block);

void releaseAllChunks();
// True once releaseAllChunks has run.
bool chunksReleased();

struct RegionCounts {
    size_t chunksHeld;
    size_t chunksObtained;
    size_t largeServed;
    size_t largeBytes;
    size_t largePeakBytes;
};
RegionCounts regionCounts();

}  // namespace Kestrova::Backend
