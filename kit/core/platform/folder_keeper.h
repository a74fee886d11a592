#pragma once
// Who keeps a folder: a game's folder tree is its maker's, while a folder of another user, or one
// everyone may write in and only its owners remove from (sticky, as the system's temporary folder
// is), holds other people's files.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova::platform {

struct FolderKeeper {
    uint64_t owner = 0;
    bool everyoneWrites = false;
    // Each file in it may be removed or renamed only by its owner.
    bool sticky = false;
};

// False when the folder cannot be reached.
bool folderKeeper(const string& path, FolderKeeper& keeper);

}  // namespace Kestrova::platform
