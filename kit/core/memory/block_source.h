#pragma once
// Where the accounting takes its blocks from. Sanitizer builds take them from the C runtime so
// that the sanitizers watch every block; sizes and alignments there follow the back end's
// classes, so the accounting behaves the same in both builds.
#include "core/memory/backend.h"

namespace Kestrova::Accounting {

#if defined(KESTROVA_SANITIZE)
void* takeBlock(size_t size);
void giveBlock(void* block);
size_t blockUsableSize(const void* block);
#else
inline void* takeBlock(size_t size) { return backendAlloc(size); }
inline void giveBlock(void* block) { backendFree(block); }
inline size_t blockUsableSize(const void* block) { return backendUsableSize(block); }
#endif

// Large blocks start on a chunk boundary; no block is aligned further.
inline constexpr size_t kLargestAlignment = Backend::kChunkSize;

}  // namespace Kestrova::Accounting
