#include "core/platform/file_identity.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestrova::platform {

FileIdentityResult fileIdentity(const char* path, FileIdentity& identity) {
    // O_PATH reaches the file without reading rights, like an attribute-only open.
    int descriptor = ::open(path, O_PATH | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileIdentityResult::Missing;
        return errno == ENAMETOOLONG ? FileIdentityResult::NameTooLong : FileIdentityResult::OpenFailed;
    }
    struct stat status;
    int statResult = ::fstat(descriptor, &status);
    ::close(descriptor);
    if (statResult != 0) return FileIdentityResult::IdentityFailed;
    identity.device = static_cast<uint64_t>(status.st_dev);
    identity.inode = static_cast<uint64_t>(status.st_ino);
    return FileIdentityResult::Found;
}

string realFilePath(const string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return string(resolved);
    // A file yet to be made: its directory's own name, so that it is named the same way
    // before and after it exists.
    const size_t slash = path.rfind('/');
    if (errno != ENOENT || slash == string::npos || slash == 0) return path;
    if (!::realpath(path.substr(0, slash).c_str(), resolved)) return path;
    return string(resolved) + path.substr(slash);
}

}  // namespace Kestrova::platform
