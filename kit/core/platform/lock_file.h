#pragma once
// Lock files: an empty file whose exclusive advisory lock marks a living holder. The system
// drops that lock when the holder's process ends, however it ends, so a lock file that is
// still there but unlocked was left behind and may be taken over.
namespace Kestrova::platform {

enum class LockFileResult {
    Created,    // the file was made and is held
    TakenOver,  // the file existed, but nobody held it: it is held now
    Held,       // another open handle, of this process or another, holds it
    ReadOnly,   // its folder may not be written: a read-only file system, or no permission
    Failed,     // it could not be made or opened; errno tells why
};

// Takes the lock file at path without waiting; with Created or TakenOver, descriptor keeps it.
LockFileResult lockFileAcquire(const char* path, int& descriptor);

// Removes the lock file while still holding it, then lets it go, so that nobody takes over a
// file that is about to vanish. False when the file could not be removed.
bool lockFileRelease(const char* path, int descriptor);

}  // namespace Kestrova::platform
