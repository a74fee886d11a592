// Whether two paths name one file, by the identity the file system gives it.
#include <Kestrova/Tool.h>

#include "core/platform/file_identity.h"
#include "core/tool/utf8.h"

namespace Kestrova {

namespace {

constexpr int sameFileBadPath = EC_BAD_ARGUMENT;
constexpr int sameFileBadUtf8 = EC_BAD_ARGUMENT_2;
constexpr int sameFileIdentityUnreadable = EC_NO_DATA;
constexpr int sameFileOpenFailed = EC_FILE_OPEN;

}  // namespace

// A missing file is no error: the call returns 0 with `same` false, even when both paths are the
// same text. On an error `same` is false too.
int Tool::fileIsSame(const string& a, const string& b, bool& same) {
    same = false;
    if (a.empty() || b.empty()) return sameFileBadPath;
    // c_str() below would end at an embedded NUL, and a shorter path would be looked up instead.
    if (a.find('\0') != string::npos || b.find('\0') != string::npos) return sameFileBadPath;

    platform::FileIdentity identities[2];
    bool found[2] = {false, false};
    const string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        string path = pathNormalize(*paths[i]);
        // The check runs on the normalized path, the very bytes handed to the platform.
        if (!isStrictUtf8(path.data(), path.size())) return sameFileBadUtf8;
        switch (platform::fileIdentity(path.c_str(), identities[i])) {
            case platform::FileIdentityResult::Found: found[i] = true; break;
            case platform::FileIdentityResult::Missing: break;
            case platform::FileIdentityResult::NameTooLong:
            case platform::FileIdentityResult::OpenFailed: return sameFileOpenFailed;
            case platform::FileIdentityResult::IdentityFailed: return sameFileIdentityUnreadable;
        }
    }
    // Inode numbers are unique only within one device, so both parts must match, and only when
    // both identities were filled in.
    same = found[0] && found[1] && identities[0].device == identities[1].device &&
           identities[0].inode == identities[1].inode;
    return 0;
}

}  // namespace Kestrova
