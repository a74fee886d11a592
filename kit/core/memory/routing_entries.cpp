// The allocation functions that the libraries compiled into the kit call instead of their own;
// each library books to its own memory module and frees through CMem::freeAligned.
#include <Kestrova/Memory.h>

#include <cstring>

namespace Kestrova {

void* sdlMalloc(size_t size) { return CMem::alloc(size, MM_SDL3); }
void* sdlCalloc(size_t count, size_t size) { return CMem::calloc(count, size, MM_SDL3); }
void* sdlRealloc(void* block, size_t size) { return CMem::realloc(block, size, MM_SDL3); }

void* xmlAlloc(size_t size) { return CMem::alloc(size, MM_TINYXML2); }

void* xmpCalloc(size_t count, size_t size) { return CMem::calloc(count, size, MM_LIBXMP); }
void* xmpZeroAlloc(size_t size) { return CMem::calloc(1, size, MM_LIBXMP); }
void* xmpRealloc(void* block, size_t size) { return CMem::realloc(block, size, MM_LIBXMP); }

void* vorbisMalloc(size_t size) { return CMem::alloc(size, MM_STB_VORBIS); }
void* pngMalloc(size_t size) { return CMem::alloc(size, MM_LIBPNG); }
void* zlibMalloc(size_t size) { return CMem::alloc(size, MM_ZLIB); }

void* flacMalloc(size_t size) { return CMem::alloc(size, MM_DR_FLAC); }
void* flacRealloc(void* block, size_t size) { return CMem::realloc(block, size, MM_DR_FLAC); }

void* mp3Malloc(size_t size) { return CMem::alloc(size, MM_DR_MP3); }
void* mp3Realloc(void* block, size_t size) { return CMem::realloc(block, size, MM_DR_MP3); }

}  // namespace Kestrova
