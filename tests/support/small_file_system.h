#pragma once
// A file system of a few pages that a test can fill, made without privileges: a child process
// takes a user and mount namespace of its own and mounts a size-limited tmpfs over a folder.
// Nothing of it is seen outside the child, and it goes when the child ends.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

// The child's exit status when the system gives it no namespace or no tmpfs.
constexpr int kNoSmallFileSystem = 125;

namespace small_file_system_detail {

inline bool writeProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

}  // namespace small_file_system_detail

// Runs `body` in a forked child, with a tmpfs of `bytes` bytes mounted over `folder` (an
// existing empty folder), and returns the child's exit status: what `body` returned (0 to 124),
// kNoSmallFileSystem, or -1 when the child did not exit. The child keeps the parent's ids as
// the namespace's root, so the files it makes are its own. Fork from a test thread only.
inline int inSmallFileSystem(const std::string& folder, size_t bytes, const std::function<int()>& body) {
    using small_file_system_detail::writeProcFile;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const std::string size = "size=" + std::to_string(bytes);
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("kestrova-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
            std::fprintf(stderr, "no small file system: %s\n", std::strerror(errno));
            ::_exit(kNoSmallFileSystem);
        }
        const int result = body();
        ::_exit(result >= 0 && result < kNoSmallFileSystem ? result : kNoSmallFileSystem - 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Within `body` of inSmallFileSystem: makes the small file system over `folder` read-only, which
// stops root too, or writable again. False when the system refuses.
inline bool remountSmallFileSystem(const std::string& folder, bool readOnly) {
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return ::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
}

// Fills the file system that holds `folder` with a file of zeros named `name` until a write
// finds no room; false when some other error stops it first.
inline bool fillFileSystem(const std::string& folder, const char* name) {
    const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    static const char zeros[4096] = {};
    ssize_t put;
    while ((put = ::write(fd, zeros, sizeof zeros)) > 0) {
    }
    const bool full = put < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}
