// Blocks from the C runtime for sanitizer builds (see block_source.h).
#include "core/memory/block_source.h"

#if defined(KESTROVA_SANITIZE)
#include <malloc.h>

#include <cstdlib>

namespace Kestrova::Accounting {
namespace {

// The sanitizer's allocator aborts on requests beyond its limit instead of returning null;
// refusing them here keeps the null result that callers expect when memory runs out.
constexpr size_t kLargestRequest = size_t(1) << 40;

}  // namespace

void* takeBlock(size_t size) {
    using namespace Backend;
    if (size > kLargestRequest) return nullptr;
    if (size > kMaxSmallSize) return std::aligned_alloc(kChunkSize, (size + kChunkMask) & ~kChunkMask);
    const size_t blockSize = blockSizeOf(sizeClassOf(size ? size : 1));
    return std::aligned_alloc(blockSize, blockSize);
}

void giveBlock(void* block) { std::free(block); }

size_t blockUsableSize(const void* block) { return block ? malloc_usable_size(const_cast<void*>(block)) : 0; }

}  // namespace Kestrova::Accounting
#endif
