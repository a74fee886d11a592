/*
 * Compares the file identities of the folder and of HOME, not their spelling; with HOME unset or
 * empty, no folder counts as home.
 */
#include "core/platform/home_folder.h"

#include <cstdlib>

#include "core/platform/file_identity.h"

namespace Kestrova::platform {

bool isHomeFolder(const string& folder) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return false;
    FileIdentity homeIdentity, folderIdentity;
    return fileIdentity(home, homeIdentity) == FileIdentityResult::Found &&
           fileIdentity(folder.c_str(), folderIdentity) == FileIdentityResult::Found && homeIdentity == folderIdentity;
}

}  // namespace Kestrova::platform
