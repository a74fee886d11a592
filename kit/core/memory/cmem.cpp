// Placeholder accounting: hands every request to the C runtime until the real
// accounting and back end replace this file.
#include <Kestrova/Memory.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Kestrova::CMem {

// A zero size becomes 1, because malloc(0) may return null, which would look like a failed
// allocation.
void* alloc(size_t size, eMemoryModule) { return std::malloc(size ? size : 1); }
void* calloc(size_t count, size_t size, eMemoryModule) { return std::calloc(count ? count : 1, size ? size : 1); }
void* realloc(void* block, size_t size, eMemoryModule) { return std::realloc(block, size); }
void* allocAligned(size_t size, size_t alignment, eMemoryModule) {
    void* p = nullptr;
    // posix_memalign accepts only powers of two that are multiples of the pointer size, so small
    // alignments are raised to 8; another unfit value, such as 24, makes the call fail and gives
    // null.
    return posix_memalign(&p, alignment < 8 ? 8 : alignment, size) == 0 ? p : nullptr;
}
void free(void* block) { std::free(block); }
// Blocks from posix_memalign are released with the ordinary free, so both functions can share it.
void freeAligned(void* block) { std::free(block); }
int info(int) { return 0; }
void destroy() {}
void setStatsLevel(eMemStatsLevel) {}
int setModuleName(eMemoryModule, const char*) { return -1; }
void setVerboseSampleInterval(int) {}
void setBreakOnAlloc(unsigned) {}
void setReportOutput(ReportCallback, int, const char*) {}
void reportPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}
uint32_t elapsedMs() { return 0; }

}  // namespace Kestrova::CMem
