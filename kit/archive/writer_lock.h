#pragma once
// The writer lock of an archive: an empty file beside the archive's own file (its name with
// links followed, made absolute, and ".lock"), held under the system's exclusive file lock
// while one writer holds the archive. The system drops that lock when the holder's process
// ends, so a lock file that nobody holds was left by a writer that is gone: it is taken over
// with a warning, and the scratch files that writer's rewrites left go with it.
#include <Kestrova/Memory.h>

namespace Kestrova {

class WriterLock : public CMemAllocator {
public:
    WriterLock() = default;
    ~WriterLock() { release(); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // 0 once the lock is held, or when this record already holds it for that archive;
    // AE_LOCK_HELD when a living writer holds it; AE_READ_ONLY when the archive's folder may
    // not be written (a read-only file system, or no permission), so no writer can work there.
    int acquire(const char* archivePath);
    // Removes the lock file; a no-op when no lock is held.
    void release();
    bool held() const { return descriptor >= 0; }
    const string& path() const { return lockPath; }

private:
    string lockPath;
    int descriptor = -1;
};

}  // namespace Kestrova
