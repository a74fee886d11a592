/*
 * Finds one lock path for an archive whatever name it is opened under, then takes or gives up the
 * system lock at that path. acquire() first resolves the name, then asks the platform layer for
 * the lock, and turns its answer into an error code or into the held state. That state is the
 * descriptor and lock path together: both are set on success and both are cleared by release().
 */
#include "archive/writer_lock.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

#include "archive/archive_errors.h"
#include "archive/scratch_files.h"
#include "core/log/default_log.h"
#include "core/platform/file_identity.h"
#include "core/platform/lock_file.h"

namespace Kestrova {

namespace {

// Expects forward slashes, so the caller converts backslashes first: "C:/a" passes, while "C:a"
// counts as relative.
bool isAbsolute(const string& path) {
    return (!path.empty() && path[0] == '/') || (path.size() >= 3 && path[1] == ':' && path[2] == '/');
}

// The archive's file name with links followed, made absolute, and its lock file's path beside it.
int lockPathOf(const char* archivePath, string& absolute, string& lockPath) {
    if (!archivePath || archivePath[0] == '\0') return AE_INVALID;
    if (std::strstr(archivePath, "://")) return AE_BEYOND_FORMAT;
    absolute = archivePath;
    for (char& c : absolute)
        if (c == '\\') c = '/';
    if (!isAbsolute(absolute)) {
        char* current = SDL_GetCurrentDirectory();
        if (!current) return AE_CURRENT_DIR;
        // SDL ends the directory it returns with a separator, so the relative name can follow it
        // directly.
        absolute.insert(0, current);
        SDL_free(current);
    }
    // The lock belongs to the file, not to one of its names: every link to it locks the
    // file's own name.
    absolute = platform::realFilePath(absolute);
    lockPath = absolute + ".lock";
    return 0;
}

}  // namespace

int WriterLock::acquire(const char* archivePath) {
    string absolute, wanted;
    const int named = lockPathOf(archivePath, absolute, wanted);
    if (named != 0) return named;

    // Resolved paths are compared, so asking again under another link to the same file succeeds,
    // while asking for a second archive is refused and leaves the first lock in place.
    if (held()) return wanted == lockPath ? 0 : AE_INVALID;

    int fd = -1;
    switch (platform::lockFileAcquire(wanted.c_str(), fd)) {
        case platform::LockFileResult::Created:
            break;
        case platform::LockFileResult::TakenOver:
            if (Log* log = defaultLog())
                log->msg(LL_WARNING, "\n[ArchiveMgr] Warning: '%s' was left by a writer that is gone; taken over.\n",
                         wanted.c_str());
            removeStaleScratchFiles(absolute);
            break;
        case platform::LockFileResult::Held:
            return AE_LOCK_HELD;
        case platform::LockFileResult::ReadOnly:
            return AE_READ_ONLY;
        case platform::LockFileResult::Failed:
            return AE_LOCK_CREATE;
    }
    // Members change only after success, so a refused attempt leaves held() false.
    descriptor = fd;
    lockPath = std::move(wanted);
    return 0;
}

void WriterLock::release() {
    if (!held()) return;
    if (!platform::lockFileRelease(lockPath.c_str(), descriptor))
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "KDC writer lock could not be removed: %s", lockPath.c_str());
    // Cleared even when the removal failed and was logged, so a second release() does nothing and
    // the record can acquire again.
    descriptor = -1;
    lockPath.clear();
}

}  // namespace Kestrova
