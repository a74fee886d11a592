/*
 * Reads a file in one go into a newly allocated buffer, handing it over only when the full length
 * arrived.
 */
#include "importers/read_whole_file.h"

#include <SDL3/SDL_iostream.h>

#include <climits>

#include "shell/editor_memory.h"

int readWholeFile(const Kestrova::string& path, uint8_t*& data, int& size, int64_t limit) {
    // Cleared first, so each early return leaves the outputs empty.
    data = nullptr;
    size = 0;
    if (limit <= 0) return -1;
    SDL_IOStream* in = SDL_IOFromFile(path.c_str(), "rb");
    if (!in) return -1;
    const Sint64 length = SDL_GetIOSize(in);
    // The INT_MAX test keeps the later cast to int exact, even when limit is larger.
    if (length <= 0 || length > limit || length > INT_MAX) {
        SDL_CloseIO(in);
        return -1;
    }
    uint8_t* bytes = static_cast<uint8_t*>(Kestrova::CMem::alloc(static_cast<size_t>(length), EDITOR_MEMORY_MODULE));
    if (!bytes) {
        SDL_CloseIO(in);
        return -1;
    }
    const size_t read = SDL_ReadIO(in, bytes, static_cast<size_t>(length));
    SDL_CloseIO(in);
    // A file that shrank after its size was taken gives a short read and fails.
    if (read != static_cast<size_t>(length)) {
        Kestrova::CMem::free(bytes);
        return -1;
    }
    data = bytes;
    size = static_cast<int>(length);
    return 0;
}
