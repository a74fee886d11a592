// A file replaced whole, its new contents made through an SDL stream over the platform's file.
#include "core/tool/whole_file_write.h"

#include <SDL3/SDL_error.h>

#include <cerrno>
#include <cstring>

#include "core/platform/file_io.h"
#include "core/platform/file_replace.h"
#include "core/tool/nul_in_path.h"

namespace Kestrova {

namespace {

// Producers write a line or a chunk header at a time: gathered, those are few system calls.
constexpr size_t kGatheredSize = 16384;

struct Production {
    const StreamProducer* produce = nullptr;
    int descriptor = -1;
    // The producer may close the stream itself; the descriptor stays the platform's.
    bool closed = false;
    bool lostOnClose = false;
    size_t gathered = 0;
    char pending[kGatheredSize];
};

bool writeAll(int descriptor, const char* bytes, size_t count) {
    while (count > 0) {
        const int64_t put = platform::fileWrite(descriptor, bytes, count);
        if (put <= 0) {
            SDL_SetError("cannot write the file: %s", put < 0 ? std::strerror(errno) : "no room");
            return false;
        }
        bytes += put;
        count -= size_t(put);
    }
    return true;
}

bool writeGathered(Production& production) {
    const size_t count = production.gathered;
    production.gathered = 0;
    return writeAll(production.descriptor, production.pending, count);
}

Sint64 SDLCALL streamSize(void* userdata) {
    Production& production = *static_cast<Production*>(userdata);
    return writeGathered(production) ? platform::fileSize(production.descriptor) : -1;
}

Sint64 SDLCALL streamSeek(void* userdata, Sint64 offset, SDL_IOWhence whence) {
    Production& production = *static_cast<Production*>(userdata);
    if (!writeGathered(production)) return -1;
    const platform::FileOrigin origin = whence == SDL_IO_SEEK_CUR   ? platform::FileOrigin::Current
                                        : whence == SDL_IO_SEEK_END ? platform::FileOrigin::End
                                                                    : platform::FileOrigin::Begin;
    const int64_t position = platform::fileSeek(production.descriptor, offset, origin);
    if (position < 0) SDL_SetError("cannot seek in the file being written");
    return position;
}

size_t SDLCALL streamWrite(void* userdata, const void* buffer, size_t count, SDL_IOStatus* status) {
    Production& production = *static_cast<Production*>(userdata);
    const bool fits = production.gathered + count <= kGatheredSize;
    if (!fits && !writeGathered(production)) {
        *status = SDL_IO_STATUS_ERROR;
        return 0;
    }
    if (count >= kGatheredSize) {
        if (writeAll(production.descriptor, static_cast<const char*>(buffer), count)) return count;
        *status = SDL_IO_STATUS_ERROR;
        return 0;
    }
    std::memcpy(production.pending + production.gathered, buffer, count);
    production.gathered += count;
    return count;
}

bool SDLCALL streamClose(void* userdata) {
    Production& production = *static_cast<Production*>(userdata);
    production.closed = true;
    production.lostOnClose = !writeGathered(production);
    return !production.lostOnClose;
}

bool produceThroughStream(int descriptor, void* context) {
    Production& production = *static_cast<Production*>(context);
    production.descriptor = descriptor;
    SDL_IOStreamInterface callbacks;
    SDL_INIT_INTERFACE(&callbacks);
    callbacks.size = streamSize;
    callbacks.seek = streamSeek;
    callbacks.write = streamWrite;
    callbacks.close = streamClose;
    SDL_IOStream* stream = SDL_OpenIO(&callbacks, &production);
    if (!stream) return false;
    bool made;
    try {
        made = (*production.produce)(stream);
    } catch (...) {
        // Out of memory while making the bytes: the platform removes the file, the stream goes here.
        if (!production.closed) SDL_CloseIO(stream);
        throw;
    }
    if (!production.closed) SDL_CloseIO(stream);
    return made && !production.lostOnClose;
}

}  // namespace

bool writeFileWhole(const string& path, const StreamProducer& produce) {
    if (hasNul(path)) return SDL_SetError("'%s' is cut by a NUL", path.c_str());
    Production production;
    production.produce = &produce;
    // What the producer says when it fails is this call's reason, not an older one.
    SDL_ClearError();
    string reason;
    if (platform::replaceFileWhole(path.c_str(), produceThroughStream, &production, reason)) return true;
    if (!reason.empty()) return SDL_SetError("%s", reason.c_str());
    // A producer that failed without a word still gets one.
    if (*SDL_GetError() == '\0') SDL_SetError("'%s' could not be written", path.c_str());
    return false;
}

bool writeFileWhole(const string& path, const void* bytes, size_t size) {
    return writeFileWhole(path, [bytes, size](SDL_IOStream* stream) {
        return size == 0 || SDL_WriteIO(stream, bytes, size) == size;
    });
}

}  // namespace Kestrova
