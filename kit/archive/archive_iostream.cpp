/*
 * Opens a file through the platform layer and wraps its descriptor in an SDL stream whose
 * callbacks lead back to that layer. The stream has no state of its own: the descriptor travels as
 * the userdata value, and the file position is the system's. Once SDL has accepted the callbacks,
 * the stream owns the descriptor and closing the stream closes it. Failures are put into SDL's
 * error string, and reads, writes and flushes also report them through the status argument.
 */
#include "archive/archive_iostream.h"

#include <SDL3/SDL_error.h>

#include <cerrno>
#include <cstring>

#include "core/platform/file_io.h"

namespace Kestrova {

namespace {

// Large transfers go in pieces no larger than this.
constexpr size_t kPieceSize = 0x40000000;

void setFileError() { SDL_SetError("KDC file operation failed (Windows error %lu)", static_cast<unsigned long>(errno)); }

// The userdata pointer is the descriptor number itself and must not be dereferenced. Nothing is
// allocated for it, so streamClose has nothing to free.
int descriptorOf(void* userdata) { return static_cast<int>(reinterpret_cast<intptr_t>(userdata)); }

Sint64 SDLCALL streamSize(void* userdata) {
    const int64_t size = platform::fileSize(descriptorOf(userdata));
    if (size < 0) setFileError();
    return size;
}

Sint64 SDLCALL streamSeek(void* userdata, Sint64 offset, SDL_IOWhence whence) {
    platform::FileOrigin origin;
    switch (whence) {
        case SDL_IO_SEEK_SET:
            origin = platform::FileOrigin::Begin;
            break;
        case SDL_IO_SEEK_CUR:
            origin = platform::FileOrigin::Current;
            break;
        case SDL_IO_SEEK_END:
            origin = platform::FileOrigin::End;
            break;
        default:
            SDL_SetError("Invalid KDC seek origin");
            return -1;
    }
    const int64_t position = platform::fileSeek(descriptorOf(userdata), offset, origin);
    if (position < 0) setFileError();
    return position;
}

// Repeats until count is met, because one system call may deliver less. The bytes read before an
// error or the end of the file are still returned, so the caller compares the result with count.
size_t SDLCALL streamRead(void* userdata, void* buffer, size_t count, SDL_IOStatus* status) {
    size_t done = 0;
    while (done < count) {
        const size_t piece = count - done < kPieceSize ? count - done : kPieceSize;
        const int64_t got = platform::fileRead(descriptorOf(userdata), static_cast<char*>(buffer) + done, piece);
        if (got < 0) {
            setFileError();
            *status = SDL_IO_STATUS_ERROR;
            break;
        }
        if (got == 0) {
            *status = SDL_IO_STATUS_EOF;
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t SDLCALL streamWrite(void* userdata, const void* buffer, size_t count, SDL_IOStatus* status) {
    size_t done = 0;
    while (done < count) {
        const size_t piece = count - done < kPieceSize ? count - done : kPieceSize;
        const int64_t put = platform::fileWrite(descriptorOf(userdata), static_cast<const char*>(buffer) + done, piece);
        if (put < 0) {
            setFileError();
            *status = SDL_IO_STATUS_ERROR;
            break;
        }
        // A write that makes no progress ends as an error; going round again could loop forever.
        if (put == 0) {
            SDL_SetError("Short KDC file write");
            *status = SDL_IO_STATUS_ERROR;
            break;
        }
        done += static_cast<size_t>(put);
    }
    return done;
}

bool SDLCALL streamFlush(void* userdata, SDL_IOStatus* status) {
    if (platform::fileSync(descriptorOf(userdata))) return true;
    *status = SDL_IO_STATUS_ERROR;
    setFileError();
    return false;
}

bool SDLCALL streamClose(void* userdata) {
    if (platform::fileClose(descriptorOf(userdata))) return true;
    setFileError();
    return false;
}

}  // namespace

// A 'w' decides before '+': "w+bx" creates a file, "r+b" opens an existing one for writing, and
// "rb" or a null mode opens it for reading only.
SDL_IOStream* openArchiveIOStream(const char* path, const char* mode, int* descriptor) {
    const bool readWrite = mode && std::strchr(mode, '+');
    const bool create = mode && std::strchr(mode, 'w');
    platform::FileAccess access = platform::FileAccess::ReadExisting;
    if (create)
        access = platform::FileAccess::CreateReadWrite;
    else if (readWrite)
        access = platform::FileAccess::ReadWriteExisting;

    const int fd = platform::fileOpen(path, access);
    if (fd < 0) {
        // The caller reads errno for the reason.
        const int reason = errno;
        setFileError();
        // Setting the error text may itself change errno, so the saved value is put back last.
        errno = reason;
        return nullptr;
    }

    SDL_IOStreamInterface callbacks;
    SDL_INIT_INTERFACE(&callbacks);
    callbacks.size = streamSize;
    callbacks.seek = streamSeek;
    callbacks.read = streamRead;
    callbacks.close = streamClose;
    // A stream opened for reading gets no write callback, so SDL itself refuses writes to it.
    if (readWrite || create) {
        callbacks.write = streamWrite;
        callbacks.flush = streamFlush;
    }
    SDL_IOStream* stream = SDL_OpenIO(&callbacks, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
    if (!stream) {
        // No stream took over the descriptor, so it has to be closed here or it would leak.
        platform::fileClose(fd);
        return nullptr;
    }
    if (descriptor) *descriptor = fd;
    return stream;
}

}  // namespace Kestrova
