/*
 * Reads, writes, seeks, flushes and truncates one open file, holding a mutex for the length of
 * each operation. The file is reached in two ways: through the SDL stream for work at the current
 * position, and through its descriptor for positioned reads, locks, the commit gate and
 * truncation. Both are set and cleared together, so descriptor is -1 whenever stream is null and
 * the methods test stream alone. A seek followed by a read or write is two operations, so threads
 * sharing the handle hold a Lock across the pair.
 */
#include "archive/archive_file.h"

#include <cstring>
#include <utility>

#include "archive/archive_errors.h"
#include "archive/archive_iostream.h"
#include "core/platform/file_io.h"

namespace Kestrova {

namespace {

// No more than a system call takes in one go.
constexpr size_t kLargestRead = 0x40000000;

}  // namespace

ArchiveFile::ArchiveFile() : mutex(SDL_CreateMutex()) {}

ArchiveFile::~ArchiveFile() {
    close();
    SDL_DestroyMutex(mutex);
}

ArchiveFile::CommitGate::CommitGate(ArchiveFile& file, bool exclusive) {
    // The mutex covers only the taking of the gate, while the gate lasts until the destructor,
    // which opens it through the descriptor copied here. That copy stays -1 when no gate was
    // taken.
    Lock lock(file);
    if (file.stream && platform::fileGate(file.descriptor, exclusive ? platform::FileGate::Exclusive
                                                                     : platform::FileGate::Shared))
        descriptor = file.descriptor;
}

ArchiveFile::CommitGate::~CommitGate() {
    if (held()) platform::fileGate(descriptor, platform::FileGate::Open);
}

int ArchiveFile::open(const char* path, const char* mode) {
    Lock lock(*this);
    close();
    stream = openArchiveIOStream(path, mode, &descriptor);
    if (!stream) {
        descriptor = -1;
        const bool writing = mode && std::strchr(mode, '+');
        return writing && platform::writingRefused() ? AE_READ_ONLY : AE_FILE_OPEN;
    }
    return 0;
}

void ArchiveFile::close() {
    Lock lock(*this);
    if (stream) SDL_CloseIO(stream);
    stream = nullptr;
    descriptor = -1;
}

bool ArchiveFile::isOpen() {
    Lock lock(*this);
    return stream != nullptr;
}

int ArchiveFile::readExact(void* buffer, uint64_t count) {
    Lock lock(*this);
    if (!stream) return AE_READ_NO_FILE;
    if (count == 0) return 0;
    return SDL_ReadIO(stream, buffer, count) == count ? 0 : AE_SHORT_READ;
}

// Goes to the descriptor instead of the stream, and loops because one call may return less than
// asked. A read of 0x50000000 bytes asks for 0x40000000 first and, if that comes whole, for the
// remaining 0x10000000 at the advanced offset. Reaching the end of the file early is a short read
// and leaves the buffer partly filled.
int ArchiveFile::readExactAt(void* buffer, uint64_t count, uint64_t offset) {
    Lock lock(*this);
    if (!stream) return AE_READ_NO_FILE;
    auto* at = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const size_t piece = count < kLargestRead ? size_t(count) : kLargestRead;
        const int64_t got = platform::fileReadAt(descriptor, at, piece, offset);
        if (got <= 0) return AE_SHORT_READ;
        at += got;
        offset += uint64_t(got);
        count -= uint64_t(got);
    }
    return 0;
}

int ArchiveFile::writeExact(const void* buffer, uint64_t count) {
    Lock lock(*this);
    if (!stream) return AE_WRITE_NO_FILE;
    if (count == 0) return 0;
    return SDL_WriteIO(stream, buffer, count) == count ? 0 : AE_SHORT_WRITE;
}

int ArchiveFile::seekTo(int64_t position) {
    Lock lock(*this);
    if (!stream || position < 0) return AE_FILE_OPEN;
    return SDL_SeekIO(stream, position, SDL_IO_SEEK_SET) == position ? 0 : AE_FILE_SEEK;
}

int ArchiveFile::seekToEnd(int64_t& position) {
    Lock lock(*this);
    if (!stream) return AE_FILE_OPEN;
    const Sint64 end = SDL_SeekIO(stream, 0, SDL_IO_SEEK_END);
    if (end < 0) return AE_FILE_SEEK;
    position = end;
    return 0;
}

uint64_t ArchiveFile::size() {
    Lock lock(*this);
    if (!stream) return 0;
    const Sint64 bytes = SDL_GetIOSize(stream);
    return bytes < 0 ? 0 : static_cast<uint64_t>(bytes);
}

int ArchiveFile::flush() {
    Lock lock(*this);
    if (!stream) return AE_FLUSH_NO_FILE;
    return SDL_FlushIO(stream) ? 0 : AE_FLUSH;
}

void ArchiveFile::cutBack(uint64_t length) {
    // The handle itself holds the file's only write access, so the cut goes through it
    // instead of closing and reopening by path, which would give the write lock away.
    Lock lock(*this);
    if (!stream) return;
    SDL_FlushIO(stream);
    platform::fileTruncate(descriptor, length);
}

size_t ArchiveFile::readSome(void* buffer, size_t count) {
    Lock lock(*this);
    if (!stream) return 0;
    return SDL_ReadIO(stream, buffer, count);
}

bool ArchiveFile::holdExclusive() {
    Lock lock(*this);
    return stream && platform::fileLockExclusive(descriptor);
}

// Locks this handle before the other, so threads swapping the same pair at the same time have to
// call it from the same side.
void ArchiveFile::swapFiles(ArchiveFile& other) {
    Lock lock(*this);
    Lock otherLock(other);
    std::swap(stream, other.stream);
    std::swap(descriptor, other.descriptor);
}

}  // namespace Kestrova
