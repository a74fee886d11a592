// POSIX has no query for the size of a mapping, so each region is preceded by one hidden page
// that remembers it; aligned regions come from over-reserving and trimming the excess.
#include "core/platform/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace Kestrova::VirtualMemory {
namespace {

struct RegionHeader {
    size_t size;
};

size_t pageSize() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// From this size on a region asks for huge pages: a buffer of tens of megabytes filled once
// (a saved map) otherwise spends most of its time faulting in one 4 KiB page after another.
constexpr size_t kHugePageRegion = size_t(8) << 20;

uintptr_t roundUp(uintptr_t value, size_t multiple) { return (value + multiple - 1) & ~(uintptr_t(multiple) - 1); }

RegionHeader* headerOf(const void* region) {
    return reinterpret_cast<RegionHeader*>(reinterpret_cast<uintptr_t>(region) - pageSize());
}

}  // namespace

void* reserveAligned(size_t size, size_t alignment) {
    const size_t page = pageSize();
    if (alignment < page) alignment = page;
    if (size > SIZE_MAX - alignment - 2 * page) return nullptr;
    const size_t body = roundUp(size, page);
    // The header page sits right below the aligned start, so the span covers the worst
    // distance from the mapping's start to the first usable aligned address.
    const size_t span = alignment + body;
    void* mapping = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;

    const uintptr_t start = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t aligned = roundUp(start + page, alignment);
    const uintptr_t head = aligned - page;
    const uintptr_t tail = aligned + body;
    if (head > start) munmap(mapping, head - start);
    if (start + span > tail) munmap(reinterpret_cast<void*>(tail), start + span - tail);

    reinterpret_cast<RegionHeader*>(head)->size = size;
    // Only advice: where the system has no huge pages the region works as it is.
    if (body >= kHugePageRegion) madvise(reinterpret_cast<void*>(aligned), body, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

size_t regionSize(const void* region) { return headerOf(region)->size; }

void release(void* region) {
    RegionHeader* header = headerOf(region);
    munmap(header, pageSize() + roundUp(header->size, pageSize()));
}

}  // namespace Kestrova::VirtualMemory
