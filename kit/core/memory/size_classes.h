#pragma once
// Size classes of the allocator back end: power-of-two blocks from 8 bytes to 512 KiB, carved
// out of 1 MiB chunks; anything larger is a region of its own.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Kestrova::Backend {

inline constexpr size_t kChunkSize = size_t(1) << 20;
inline constexpr uintptr_t kChunkMask = kChunkSize - 1;
inline constexpr size_t kMaxSmallSize = 524288;
inline constexpr unsigned kLargestSmallClass = 18;
// Every index the class computation can give has a slot, so the fast path needs no range test.
inline constexpr unsigned kClassSlots = 65;
// Blocks of the classes below this one are too small to carry a second link word.
inline constexpr unsigned kFirstTwoWordClass = 3;

// Sizes 1-8 give class 2, 9-16 class 3, ..., 262145-524288 class 18. Size 0 and sizes above
// the largest class give indexes above 18, which the refill sends to the large path.
inline unsigned sizeClassOf(size_t size) { return unsigned(std::bit_width((size - 1) | 7)) - 1; }

inline constexpr size_t blockSizeOf(unsigned sizeClass) { return size_t(2) << sizeClass; }

// 256 blocks for the classes up to 1 KiB, then halving down to one block from 256 KiB on.
inline constexpr unsigned batchSizeOf(unsigned sizeClass) { return ((0x1FFFFu >> sizeClass) & 0xFFu) + 1; }

}  // namespace Kestrova::Backend
