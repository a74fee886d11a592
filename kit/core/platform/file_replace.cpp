// Replacing a file whole: through a sibling that takes the file's name once it is complete, or
// in place where a new name would lose what the file is.
#include "core/platform/file_replace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/file_io.h"
#include "core/platform/secure_random.h"

namespace Kestrova::platform {

namespace {

// As many links as the system itself follows before it calls the path a loop.
constexpr int kMaxLinks = 40;
constexpr size_t kCopyPiece = 16384;
// Another caller, of this process or another, may have drawn the same number: draw again.
constexpr int kSiblingAttempts = 8;

string describe(const char* what, const string& file, int error) {
    char text[128];
    return string(what) + " '" + file + "': " + strerror_r(error, text, sizeof text);
}

// The file a chain of symbolic links ends at (path itself when it is no link), which need not
// exist; false with errno set when a link cannot be read or the chain loops.
bool followLinks(const string& path, string& file) {
    file = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info;
        if (::lstat(file.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(file.c_str(), target, sizeof target);
        if (length <= 0) return false;
        if (size_t(length) == sizeof target) {
            errno = ENAMETOOLONG;
            return false;
        }
        // A relative link names a file beside the link, not beside the program.
        const size_t slash = file.rfind('/');
        const string named(target, size_t(length));
        file = named[0] == '/' || slash == string::npos ? named : file.substr(0, slash + 1) + named;
    }
    errno = ELOOP;
    return false;
}

// A new hidden name beside `file`, made only by this call: its own name shortened where needed,
// so that a file whose name takes all the room the folder gives a name still has a sibling.
int createSibling(const string& file, mode_t mode, string& sibling) {
    const size_t slash = file.rfind('/');
    const string folder = slash == string::npos ? string() : file.substr(0, slash + 1);
    string name = slash == string::npos ? file : file.substr(slash + 1);
    for (int attempt = 0; attempt < kSiblingAttempts; ++attempt) {
        uint64_t number = 0;
        if (!secureRandomBytes(&number, sizeof number)) return -1;
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".writing-%016llx", static_cast<unsigned long long>(number));
        const size_t room = NAME_MAX - 1 - std::strlen(suffix);
        size_t kept = name.size() < room ? name.size() : room;
        // Cutting inside a UTF-8 character would leave a name no file manager shows rightly.
        while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
        sibling = folder + "." + name.substr(0, kept) + suffix;
        int descriptor;
        do {
            descriptor = ::open(sibling.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        } while (descriptor < 0 && errno == EINTR);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

bool writeAll(int descriptor, const char* bytes, size_t count) {
    while (count > 0) {
        const int64_t put = fileWrite(descriptor, bytes, count);
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        bytes += put;
        count -= size_t(put);
    }
    return true;
}

// Copies what `from` holds to `to` from its start; the number of bytes, or -1.
int64_t copyAll(int from, int to) {
    char piece[kCopyPiece];
    uint64_t offset = 0;
    for (;;) {
        const int64_t got = fileReadAt(from, piece, sizeof piece, offset);
        if (got < 0) return -1;
        if (got == 0) return int64_t(offset);
        if (!writeAll(to, piece, size_t(got))) return -1;
        offset += uint64_t(got);
    }
}

// Closes its descriptor on every way out, an exception from the producer included.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int descriptor) : descriptor(descriptor) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (descriptor >= 0) fileClose(descriptor);
    }
    int get() const { return descriptor; }
    // False, errno set, when the system reports that written data was lost.
    bool close() {
        const int closing = descriptor;
        descriptor = -1;
        return fileClose(closing);
    }

private:
    int descriptor;
};

// Room for the new bytes is set aside before the first of them lands, so that a full disk
// refuses the write with the file as it was instead of cutting it part-way. A file system that
// sets no room aside, and anything that is no plain file, is written as before.
bool roomSetAside(int target, int made, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return true;
    const int64_t length = fileSize(made);
    return length >= 0 && (fileReserve(target, uint64_t(length)) || errno == EOPNOTSUPP);
}

// The new bytes are made in memory first, so that a producer that fails leaves the file whole,
// and room for them is set aside before they are copied; only a disk that fails while they are
// copied, or a program stopped then, can cut it.
bool writeInPlace(const string& file, const struct stat& info, FileProducer produce, void* context, string& reason) {
    OwnedDescriptor target(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (target.get() < 0) {
        reason = describe("cannot write", file, errno);
        return false;
    }
    OwnedDescriptor made(::memfd_create("kestrova-file-replace", MFD_CLOEXEC));
    if (made.get() < 0) {
        reason = describe("no memory to write", file, errno);
        return false;
    }
    if (!produce(made.get(), context)) return false;
    if (!roomSetAside(target.get(), made.get(), info)) {
        reason = describe("no room to write", file, errno);
        return false;
    }
    const int64_t length = copyAll(made.get(), target.get());
    // Only a plain file has an end to set and data of its own to bring to the disk.
    const bool written = length >= 0 && (!S_ISREG(info.st_mode) ||
                                         (fileTruncate(target.get(), uint64_t(length)) && fileSync(target.get())));
    if (!written || !target.close()) {
        reason = describe("cannot write", file, errno);
        return false;
    }
    return true;
}

// The sibling becomes what the file was: its owner first, since a change of owner drops the
// set-id bits the mode then puts back.
bool takeOwnerAndMode(int descriptor, const struct stat& info) {
    // Another owner is not ours to give, but the group may still be; either way the file is
    // written, as the user asked.
    [[maybe_unused]] const bool owned = ::fchown(descriptor, info.st_uid, info.st_gid) == 0 ||
                                        ::fchown(descriptor, uid_t(-1), info.st_gid) == 0;
    return ::fchmod(descriptor, info.st_mode & 07777) == 0;
}

}  // namespace

bool takeOwnerAndModeOf(const char* file, const char* made) {
    struct stat info;
    // A file gone meanwhile has nothing to keep: the made one is new, as any new file is.
    if (::lstat(file, &info) != 0) return errno == ENOENT;
    OwnedDescriptor descriptor(::open(made, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return descriptor.get() >= 0 && takeOwnerAndMode(descriptor.get(), info);
}

bool replaceFileWhole(const char* path, FileProducer produce, void* context, string& reason) {
    reason.clear();
    if (!path || !*path) {
        reason = "no file name";
        return false;
    }
    string file;
    if (!followLinks(path, file)) {
        reason = describe("cannot reach", path, errno);
        return false;
    }
    struct stat info;
    const bool exists = ::stat(file.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        reason = describe("cannot reach", file, errno);
        return false;
    }
    if (exists) {
        if (S_ISDIR(info.st_mode)) {
            reason = describe("cannot write over", file, EISDIR);
            return false;
        }
        // A new name would make a file the user could not write writable again.
        if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
            reason = describe("cannot write", file, errno);
            return false;
        }
        // A new file would part the other names from it, or a device from its node.
        if (!S_ISREG(info.st_mode) || info.st_nlink > 1) return writeInPlace(file, info, produce, context, reason);
    }

    string sibling;
    OwnedDescriptor descriptor(createSibling(file, exists ? info.st_mode & 0777 : 0666, sibling));
    if (descriptor.get() < 0) {
        // A folder the user may not add to can still hold a file the user may write.
        if (exists && (errno == EACCES || errno == EPERM)) return writeInPlace(file, info, produce, context, reason);
        reason = describe(exists ? "cannot write beside" : "cannot create", file, errno);
        return false;
    }
    // Whatever goes wrong from here, an exception from the producer included, takes the
    // sibling away again.
    struct SiblingRemoval {
        const string& sibling;
        bool kept = false;
        ~SiblingRemoval() {
            if (!kept) ::unlink(sibling.c_str());
        }
    } removal{sibling};
    if (!produce(descriptor.get(), context)) return false;
    const char* failed = nullptr;
    if (exists && !takeOwnerAndMode(descriptor.get(), info))
        failed = "cannot keep the mode of";
    else if (!fileSync(descriptor.get()) || !descriptor.close())
        failed = "cannot write";
    else if (::rename(sibling.c_str(), file.c_str()) != 0)
        failed = "cannot put the new file in place of";
    if (failed) {
        const int error = errno;
        ::unlink(sibling.c_str());
        removal.kept = true;
        reason = describe(failed, file, error);
        return false;
    }
    removal.kept = true;
    return true;
}

}  // namespace Kestrova::platform
