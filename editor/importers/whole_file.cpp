/*
 * Checks the length, reads the file in one call and hands over the buffer only when every byte
 * arrived.
 */
#include "importers/whole_file.h"

#include <SDL3/SDL_iostream.h>

#include <climits>

#include "importers/editor_memory.h"

int readWholeFile(const Kestrova::string& path, uint8_t*& data, int& size, int64_t limit) {
    data = nullptr;
    size = 0;
    if (limit <= 0) return -1;
    SDL_IOStream* stream = SDL_IOFromFile(path.c_str(), "rb");
    if (!stream) return -1;
    const Sint64 length = SDL_GetIOSize(stream);
    // SDL reports an unknown size as a negative number; INT_MAX keeps the later cast to int exact
    // when limit is larger.
    if (length <= 0 || length > limit || length > INT_MAX) {
        SDL_CloseIO(stream);
        return -1;
    }
    EditorZov::EditorBytes buffer(EditorZov::editorAlloc(uint64_t(length)));
    const bool whole = buffer && SDL_ReadIO(stream, buffer.get(), size_t(length)) == size_t(length);
    SDL_CloseIO(stream);
    if (!whole) return -1;
    data = buffer.release();
    size = int(length);
    return 0;
}
