#pragma once
// The writer lock of an archive: an empty file beside it, named by its absolute path and
// ".lock", that exists while one writer holds the archive.
#include <Kestrova/Memory.h>
#include <SDL3/SDL_iostream.h>

namespace Kestrova {

class WriterLock : public CMemAllocator {
public:
    WriterLock() = default;
    ~WriterLock() { release(); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // 0 once the lock is held, or when this record already holds it for that archive;
    // AE_LOCK_HELD when another writer holds it.
    int acquire(const char* archivePath);
    // Removes the lock file; a no-op when no lock is held.
    void release();
    bool held() const { return stream != nullptr; }
    const string& path() const { return lockPath; }

private:
    string lockPath;
    SDL_IOStream* stream = nullptr;
};

}  // namespace Kestrova
