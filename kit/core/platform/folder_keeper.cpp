/*
 * Answers from a single stat call, so a link is judged by the folder it leads to; keeper is
 * written only on success.
 */
#include "core/platform/folder_keeper.h"

#include <sys/stat.h>

namespace Kestrova::platform {

bool folderKeeper(const string& path, FolderKeeper& keeper) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    keeper.owner = static_cast<uint64_t>(status.st_uid);
    keeper.everyoneWrites = (status.st_mode & S_IWOTH) != 0;
    keeper.sticky = (status.st_mode & S_ISVTX) != 0;
    return true;
}

}  // namespace Kestrova::platform
