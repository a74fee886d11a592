/*
 * Copies a file through one fixed buffer, reading inside the callback of writeFileWhole, whose
 * return value tells it whether the content is complete.
 */
#include "importers/file_copy.h"

#include <SDL3/SDL_iostream.h>

#include "core/tool/whole_file_write.h"
#include "importers/editor_memory.h"

namespace EditorZov {

namespace {
constexpr size_t kChunk = 65536;
}

int copyFileInChunks(const Kestrova::string& source, const Kestrova::string& target) {
    SDL_IOStream* in = SDL_IOFromFile(source.c_str(), "rb");
    if (!in) return -767;
    EditorBytes buffer(editorAlloc(kChunk));
    // Stays -766 if the callback is never entered.
    int result = -766;
    const bool written = buffer && Kestrova::writeFileWhole(target, [&](SDL_IOStream* out) {
        result = 0;
        while (result == 0) {
            const size_t got = SDL_ReadIO(in, buffer.get(), kChunk);
            if (got == 0) {
                // A read of 0 bytes means either the end or an error; only the status tells them
                // apart.
                if (SDL_GetIOStatus(in) != SDL_IO_STATUS_EOF) result = -1279;
                break;
            }
            if (SDL_WriteIO(out, buffer.get(), got) != got) result = -765;
        }
        return result == 0;
    });
    SDL_CloseIO(in);
    if (!buffer) return -1536;
    // With result 0, the content was written but finishing the target failed.
    return written ? 0 : result != 0 ? result : -764;
}

}  // namespace EditorZov
