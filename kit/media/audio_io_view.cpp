/*
 * Presents a byte range of another SDL_IOStream as a read-only stream, replacing chosen four-byte
 * fields as they are read. openIoView ties a View to the callbacks, and SDL then drives them. Each
 * read first seeks the base to the view's own position, so the base's position moves, and a base
 * that the view does not close must outlive it.
 */
#include "media/audio_io_view.h"

#include <Kestrova/Memory.h>

#include <algorithm>
#include <new>

namespace Kestrova {

namespace {

constexpr int64_t kFieldBytes = 4;

struct View : public CMemAllocator {
    SDL_IOStream* base = nullptr;
    int64_t start = 0;
    int64_t length = 0;
    int64_t position = 0;
    IoViewPatches patches;
    bool closeBase = false;
};

Sint64 SDLCALL viewSize(void* data) { return static_cast<View*>(data)->length; }

Sint64 SDLCALL viewSeek(void* data, Sint64 offset, SDL_IOWhence whence) {
    View& view = *static_cast<View*>(data);
    Sint64 from = 0;
    if (whence == SDL_IO_SEEK_CUR) from = view.position;
    if (whence == SDL_IO_SEEK_END) from = view.length;
    // from is never negative, so only a positive offset can overflow; that is tested before the
    // sum is formed.
    if ((offset > 0 && from > INT64_MAX - offset) || from + offset < 0) {
        SDL_SetError("seek outside the audio data");
        return -1;
    }
    // Seeking past the end stops at it: in a view of 100 bytes, a seek to 150 returns 100.
    view.position = std::min(from + offset, view.length);
    return view.position;
}

// Writes the bytes of each field, lowest first, that fall inside this read. With at 10, value
// 0x11223344 and a read of 4 bytes from 12, bytes[0] becomes 0x22 and bytes[1] 0x11. A negative at
// marks an unused field.
void applyPatches(const View& view, uint8_t* bytes, int64_t from, int64_t count) {
    for (const IoViewPatch& patch : view.patches.fields) {
        if (patch.at < 0) continue;
        for (int64_t i = 0; i < kFieldBytes; ++i) {
            const int64_t at = patch.at + i - from;
            if (at >= 0 && at < count) bytes[at] = uint8_t(patch.value >> (8 * i));
        }
    }
}

size_t SDLCALL viewRead(void* data, void* buffer, size_t size, SDL_IOStatus* status) {
    View& view = *static_cast<View*>(data);
    const int64_t wanted = std::min<int64_t>(int64_t(size), view.length - view.position);
    if (wanted <= 0) {
        *status = SDL_IO_STATUS_EOF;
        return 0;
    }
    if (SDL_SeekIO(view.base, view.start + view.position, SDL_IO_SEEK_SET) < 0) {
        *status = SDL_IO_STATUS_ERROR;
        return 0;
    }
    const size_t got = SDL_ReadIO(view.base, buffer, size_t(wanted));
    // Must come before position advances, since the patches are placed relative to where this read
    // began.
    applyPatches(view, static_cast<uint8_t*>(buffer), view.position, int64_t(got));
    view.position += int64_t(got);
    // A short read is the end only if the view's range ran out; otherwise the base's status gives
    // the reason.
    if (got < size) *status = got == size_t(wanted) ? SDL_IO_STATUS_EOF : SDL_GetIOStatus(view.base);
    return got;
}

bool SDLCALL viewClose(void* data) {
    View* view = static_cast<View*>(data);
    const bool closed = !view->closeBase || SDL_CloseIO(view->base);
    delete view;
    return closed;
}

}  // namespace

SDL_IOStream* openIoView(SDL_IOStream* base, int64_t start, int64_t length, const IoViewPatches& patches,
                         bool closeBase) {
    View* view = new (std::nothrow) View;
    if (!view) {
        SDL_OutOfMemory();
        return nullptr;
    }
    view->base = base;
    view->start = start;
    view->length = std::max<int64_t>(length, 0);
    view->patches = patches;
    view->closeBase = closeBase;
    SDL_IOStreamInterface callbacks;
    SDL_INIT_INTERFACE(&callbacks);
    callbacks.size = viewSize;
    callbacks.seek = viewSeek;
    callbacks.read = viewRead;
    callbacks.close = viewClose;
    SDL_IOStream* stream = SDL_OpenIO(&callbacks, view);
    // No stream exists to run viewClose, so the View is freed here; base stays open for the
    // caller, even with closeBase.
    if (!stream) delete view;
    return stream;
}

}  // namespace Kestrova
