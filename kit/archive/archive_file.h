#pragma once
// The file handle every archive owns: an IO stream over its file and the mutex that makes
// each file operation atomic with respect to the other threads using the archive.
#include <Kestrova/Memory.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_mutex.h>

#include <cstdint>

namespace Kestrova {

class ArchiveFile : public CMemAllocator {
public:
    ArchiveFile();
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // Holds the handle's mutex (which is recursive) across several operations.
    class Lock {
    public:
        explicit Lock(ArchiveFile& file) : mutex(file.mutex) { SDL_LockMutex(mutex); }
        ~Lock() { SDL_UnlockMutex(mutex); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SDL_Mutex* mutex;
    };

    // Holds the file's commit gate (platform::fileGate) for as long as it lives: exclusive while
    // a commit writes the index and header, shared while an open reads them. The handle must
    // keep its file meanwhile.
    class CommitGate {
    public:
        CommitGate(ArchiveFile& file, bool exclusive);
        ~CommitGate();
        CommitGate(const CommitGate&) = delete;
        CommitGate& operator=(const CommitGate&) = delete;

        // False when the file is not open or its file system keeps no such gate: the file is
        // then read or written without it.
        bool held() const { return descriptor >= 0; }

    private:
        int descriptor = -1;
    };

    // "rb" an existing file, "r+b" an existing file to write, "w+bx" a new file. An open
    // stream is closed first. 0, AE_READ_ONLY when a file to write may not be written (a
    // read-only file system, or no permission), or AE_FILE_OPEN.
    int open(const char* path, const char* mode);
    // Closes the stream; the handle stays usable.
    void close();
    bool isOpen();

    int readExact(void* buffer, uint64_t count);
    // The same at offset, in one system call for most reads; the position stays where it is.
    int readExactAt(void* buffer, uint64_t count, uint64_t offset);
    int writeExact(const void* buffer, uint64_t count);
    int seekTo(int64_t position);
    int seekToEnd(int64_t& position);
    // The file's size; 0 with no stream or when it cannot be read.
    uint64_t size();
    int flush();
    // Undoes an append that failed half-way: flushes and sets the end of the file back to
    // length. Best effort: a failure leaves unused bytes at the end, which the format allows.
    void cutBack(uint64_t length);
    // One read of up to count bytes at the current position: the number of bytes read.
    size_t readSome(void* buffer, size_t count);
    // Takes the file's exclusive write lock on a stream opened for reading, so that no writer
    // opens the file while this handle has it open; false when one has it already.
    bool holdExclusive();
    // Exchanges the open files of two handles; each keeps its own mutex. A file changes
    // hands without being closed, so it never loses its write lock on the way.
    void swapFiles(ArchiveFile& other);

private:
    SDL_Mutex* mutex = nullptr;
    SDL_IOStream* stream = nullptr;
    int descriptor = -1;
};

}  // namespace Kestrova
