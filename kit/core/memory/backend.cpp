/*
 * Finds a block's usable size from its address and prints the back end's region counts.
 */
#include "core/memory/backend.h"

#include <type_traits>

#include "core/memory/central_pool.h"

namespace Kestrova {

size_t backendUsableSize(const void* block) {
    using namespace Backend;
    if (!block) return 0;
    // Null has already returned, so true here means a large block.
    if (isLargeOrNull(block)) return largeUsableSize(block);
    return blockSizeOf(chunkOf(block)->sizeClass);
}

void backendInfo(BackendInfoOutput out) {
    using Count = std::make_signed_t<size_t>;
    const Backend::RegionCounts counts = Backend::regionCounts();
    out("  - Backend                : ltalloc %s\n", "2.0.2-Zov");
    out("  - Small allocs (=<%d KB): %zd x %d KB chunks (limit: %d)\n", 512, Count(counts.chunksObtained), 1024,
        int(Backend::kClassSlots));
    out("  - Large allocs           : %zd (OS-managed)\n", Count(counts.largeServed));
    // Chunks count 1024 KB each and large blocks are in bytes: 3 chunks and 2048 large bytes print
    // 3074 KB.
    out("  - Memory usage           : %zd KB (peak %zd KB)\n", Count(counts.chunksHeld * 1024 + counts.largeBytes / 1024),
        Count(counts.chunksObtained * 1024 + counts.largePeakBytes / 1024));
}

}  // namespace Kestrova
