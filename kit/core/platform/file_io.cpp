#include "core/platform/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestrova::platform {

namespace {

int openFlags(FileAccess access) {
    switch (access) {
        case FileAccess::ReadExisting:
            return O_RDONLY;
        case FileAccess::ReadWriteExisting:
            return O_RDWR;
        case FileAccess::CreateReadWrite:
            return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

}  // namespace

int fileOpen(const char* path, FileAccess access) {
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path, openFlags(access) | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 || access == FileAccess::ReadExisting) return fd;

    // POSIX lets any number of writers share a file; the kit's files admit one.
    if (!fileLockExclusive(fd)) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

bool writingRefused() { return errno == EROFS || errno == EACCES || errno == EPERM; }

bool fileLockExclusive(int fd) {
    // The lock belongs to this open file description, so another descriptor of the same
    // process is refused as firmly as another process, whatever path it used.
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked == 0;
}

bool fileGate(int fd, FileGate state) {
    struct flock range {};
    range.l_type = state == FileGate::Shared ? F_RDLCK : state == FileGate::Exclusive ? F_WRLCK : F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    int set;
    do {
        set = ::fcntl(fd, F_OFD_SETLKW, &range);
    } while (set != 0 && errno == EINTR);
    return set == 0;
}

bool fileClose(int fd) {
    // A close interrupted by a signal has released the descriptor on Linux: never retry it.
    return ::close(fd) == 0;
}

int64_t fileRead(int fd, void* buffer, size_t count) {
    ssize_t done;
    do {
        done = ::read(fd, buffer, count);
    } while (done < 0 && errno == EINTR);
    return done;
}

int64_t fileReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
    ssize_t done;
    do {
        done = ::pread(fd, buffer, count, static_cast<off_t>(offset));
    } while (done < 0 && errno == EINTR);
    return done;
}

int64_t fileWrite(int fd, const void* buffer, size_t count) {
    ssize_t done;
    do {
        done = ::write(fd, buffer, count);
    } while (done < 0 && errno == EINTR);
    return done;
}

int64_t fileSeek(int fd, int64_t offset, FileOrigin origin) {
    int whence = SEEK_SET;
    if (origin == FileOrigin::Current) whence = SEEK_CUR;
    if (origin == FileOrigin::End) whence = SEEK_END;
    return ::lseek(fd, offset, whence);
}

int64_t fileSize(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return -1;
    return info.st_size;
}

bool fileSync(int fd) {
    int synced;
    do {
        synced = ::fdatasync(fd);
    } while (synced != 0 && errno == EINTR);
    return synced == 0;
}

bool fileTruncate(int fd, uint64_t length) {
    if (length > static_cast<uint64_t>(INT64_MAX)) {
        errno = EINVAL;
        return false;
    }
    int cut;
    do {
        cut = ::ftruncate(fd, static_cast<off_t>(length));
    } while (cut != 0 && errno == EINTR);
    return cut == 0;
}

bool fileReserve(int fd, uint64_t length) {
    if (length > static_cast<uint64_t>(INT64_MAX)) {
        errno = EFBIG;
        return false;
    }
    if (length == 0) return true;
    // Not posix_fallocate: where the file system cannot set room aside, it writes zeros past
    // the end, and stops part-way on a full disk with the file grown.
    int reserved;
    do {
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
    } while (reserved != 0 && errno == EINTR);
    return reserved == 0;
}

}  // namespace Kestrova::platform
