#pragma once
// Regions of committed memory straight from the system, for the allocator back end.
#include <cstddef>

namespace Kestrova::VirtualMemory {

// `size` bytes of zeroed read-write memory starting at a multiple of `alignment` (a power of
// two); null when the system refuses.
void* reserveAligned(size_t size, size_t alignment);

// The size that was asked of reserveAligned for the region starting at `region`.
size_t regionSize(const void* region);

// Gives a region from reserveAligned back to the system.
void release(void* region);

}  // namespace Kestrova::VirtualMemory
