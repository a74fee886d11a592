#include "core/platform/lock_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/file_io.h"

namespace Kestrova::platform {

namespace {

// Whether path still names the file that fd has open: a holder that was releasing may have
// removed it between our open and our lock.
bool stillNamed(const char* path, int fd) {
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::stat(path, &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

LockFileResult lockFileAcquire(const char* path, int& descriptor) {
    // Each round can only be lost to another holder creating or removing the file at that
    // very moment; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        int fd = fileOpen(path, FileAccess::CreateReadWrite);
        const bool created = fd >= 0;
        if (!created && errno == EEXIST) fd = fileOpen(path, FileAccess::ReadWriteExisting);
        if (fd < 0) {
            if (errno == ENOENT) continue;
            if (errno == EWOULDBLOCK) return LockFileResult::Held;
            return writingRefused() ? LockFileResult::ReadOnly : LockFileResult::Failed;
        }
        if (!stillNamed(path, fd)) {
            fileClose(fd);
            continue;
        }
        descriptor = fd;
        return created ? LockFileResult::Created : LockFileResult::TakenOver;
    }
    errno = EAGAIN;
    return LockFileResult::Failed;
}

bool lockFileRelease(const char* path, int descriptor) {
    const bool removed = ::unlink(path) == 0;
    fileClose(descriptor);
    return removed;
}

}  // namespace Kestrova::platform
