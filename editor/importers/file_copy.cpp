#include "importers/file_copy.h"

#include <SDL3/SDL_iostream.h>

#include "importers/editor_memory.h"

namespace EditorZov {

namespace {
constexpr size_t kChunk = 65536;
}

int copyFileInChunks(const Kestrova::string& source, const Kestrova::string& target) {
    SDL_IOStream* in = SDL_IOFromFile(source.c_str(), "rb");
    if (!in) return -767;
    SDL_IOStream* out = SDL_IOFromFile(target.c_str(), "wb");
    if (!out) {
        SDL_CloseIO(in);
        return -766;
    }
    EditorBytes buffer(editorAlloc(kChunk));
    int result = buffer ? 0 : -1536;
    while (result == 0) {
        const size_t got = SDL_ReadIO(in, buffer.get(), kChunk);
        if (got == 0) {
            if (SDL_GetIOStatus(in) != SDL_IO_STATUS_EOF) result = -1279;
            break;
        }
        if (SDL_WriteIO(out, buffer.get(), got) != got) result = -765;
    }
    buffer.reset();
    SDL_CloseIO(in);
    if (!SDL_CloseIO(out) && result == 0) result = -764;
    return result;
}

}  // namespace EditorZov
