#pragma once
// Memory accounting: every allocation of the kit and of the applications built on it
// is booked to one of 32 memory modules.
#include <Kestrova/Export.h>
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestrova {

enum eMemoryModule : int {
    MM_ZOV = 0,
    MM_ZOV_NET = 1,
    MM_ZOV_STL = 2,
    MM_TINYXML2 = 3,
    MM_SDL3 = 4,
    MM_LIBXMP = 5,
    MM_STB_VORBIS = 6,
    MM_LIBPNG = 7,
    MM_ZLIB = 8,
    MM_DR_FLAC = 9,
    MM_DR_MP3 = 10,
    MM_YYJSON = 11,
    MM_USER = 12,
    MM_USER_MAX = 31,
};

namespace CMem {

enum eMemStatsLevel : int {
    MSL_DISABLED = 0,
    MSL_NORMAL = 2,
    MSL_HIGH = 4,
    MSL_VERBOSE = 8,
    MSL_DEBUG = 16,
};

// Module numbers of 32 or more are booked to module 0. Every function returns null when
// memory runs out, and once destroy has ended the accounting.
KESTROVA_API void* alloc(size_t size, eMemoryModule module);
// Null when count times size overflows; the block is zero-filled.
KESTROVA_API void* calloc(size_t count, size_t size, eMemoryModule module);
// Null block: alloc. Size 0: frees the block and returns null. A block whose usable size
// already holds `size` is returned as it is; otherwise the contents move to a new block, and
// when that cannot be had the old block stays valid and null is returned.
KESTROVA_API void* realloc(void* block, size_t size, eMemoryModule module);
// The alignment is raised to 8 and to a power of two; null beyond 1 MiB.
KESTROVA_API void* allocAligned(size_t size, size_t alignment, eMemoryModule module);
// Null is ignored, and every block once destroy has ended the accounting.
KESTROVA_API void free(void* block);
KESTROVA_API void freeAligned(void* block);
// Writes the report; non-zero appends the allocator back end's lines. Returns 0.
KESTROVA_API int info(int withBackEnd);
// The end of the accounting, after Main::terminate: the final report, listing what was never
// freed. From here on nothing is served and every free is ignored; blocks still held stay
// valid, so objects that die later (a Kestrova::string in main's scope) die safely, and their
// memory goes back to the system with the process. Main::instance() cannot build a kit again.
// Called while the kit is still initialised, it writes the invalid-shutdown warning and the
// report only: the kit's threads go on using their memory, which stays served until a call
// made after Main::terminate ends the accounting; further calls while it runs do nothing.
KESTROVA_API void destroy();
// Chosen once, before the first allocation.
KESTROVA_API void setStatsLevel(eMemStatsLevel level);
// Modules 16 to 31 only (0, with at most 31 characters kept); -1 for any other module.
KESTROVA_API int setModuleName(eMemoryModule module, const char* name);
// Sampling period of the verbose level's evolution, 1 to 30000 ms.
KESTROVA_API void setVerboseSampleInterval(int ms);
KESTROVA_API void setBreakOnAlloc(unsigned allocNumber);

// Installed by the log so that reports go where the default log writes. Without a callback,
// mode 8 prints on standard output and modes 2 and 4 append to the file. A mode of -1 keeps
// the mode, a null path keeps the path.
using ReportCallback = void (*)(const char* text);
KESTROVA_API void setReportOutput(ReportCallback callback, int mode, const char* filePath);
// One piece of the report, cut to 511 characters.
KESTROVA_API void reportPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Milliseconds since the first call.
KESTROVA_API uint32_t elapsedMs();

}  // namespace CMem

// Root of every kit class and private part: instances come from the accounting
// allocator and a failed allocation gives null rather than an exception.
class KESTROVA_API CMemAllocator {
public:
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return CMem::alloc(size, MM_ZOV); }
    static void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CMem::alloc(size, MM_ZOV); }
    static void operator delete(void* block) noexcept { CMem::free(block); }
    static void operator delete[](void* block) noexcept { CMem::free(block); }
    static void operator delete(void* block, const std::nothrow_t&) noexcept { CMem::free(block); }
    static void operator delete[](void* block, const std::nothrow_t&) noexcept { CMem::free(block); }
};

// The allocator of every kit string and container.
template <typename T>
class KESTROVA_API stl_allocator {
public:
    using value_type = T;
    stl_allocator() noexcept = default;
    template <typename U>
    stl_allocator(const stl_allocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* block = CMem::alloc(n * sizeof(T), MM_ZOV_STL);
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { CMem::free(block); }
    template <typename U>
    bool operator==(const stl_allocator<U>&) const noexcept { return true; }
};

using string = std::basic_string<char, std::char_traits<char>, stl_allocator<char>>;
template <typename T>
using vector = std::vector<T, stl_allocator<T>>;
template <typename K, typename V, typename H = std::hash<K>, typename E = std::equal_to<K>>
using unordered_map = std::unordered_map<K, V, H, E, stl_allocator<std::pair<const K, V>>>;
template <typename K, typename V, typename C = std::less<K>>
using map = std::map<K, V, C, stl_allocator<std::pair<const K, V>>>;

// Entry points for the libraries whose allocation functions are routed through the kit: each
// books its blocks to that library's module.
KESTROVA_API void* sdlMalloc(size_t size);
KESTROVA_API void* sdlCalloc(size_t count, size_t size);
KESTROVA_API void* sdlRealloc(void* block, size_t size);
KESTROVA_API void* xmlAlloc(size_t size);
KESTROVA_API void* xmpCalloc(size_t count, size_t size);
KESTROVA_API void* xmpZeroAlloc(size_t size);
KESTROVA_API void* xmpRealloc(void* block, size_t size);
KESTROVA_API void* vorbisMalloc(size_t size);
KESTROVA_API void* pngMalloc(size_t size);
KESTROVA_API void* zlibMalloc(size_t size);
KESTROVA_API void* flacMalloc(size_t size);
KESTROVA_API void* flacRealloc(void* block, size_t size);
KESTROVA_API void* mp3Malloc(size_t size);
KESTROVA_API void* mp3Realloc(void* block, size_t size);

}  // namespace Kestrova
