// Which stored levels need a block, and the boxes that refuse to delete it or to write over it
// with what they would not load with.
#include "shell/stored_level_guard.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scene/stored_levels_needing.h"
#include "scene/stored_map_trial.h"
#include "shell/stored_users_note.h"

#include <cstring>

using namespace Kestrova;

StoredUsers levelsNeeding(int archiveId, const string& blockName, const char* blockType, const string& exceptName) {
    Archive* archive = archiveId > 0 ? Main::instance().archiveMgr().get(archiveId) : nullptr;
    return archive ? storedLevelsNeeding(*archive, blockName, blockType, exceptName) : StoredUsers();
}

bool refusedAsNeededByLevels(const string& title, int archiveId, const string& blockName, const char* blockType,
                             const char* how) {
    const StoredUsers levels = levelsNeeding(archiveId, blockName, blockType);
    if (levels.empty()) return false;
    Main::instance().tool().messageBox(title,
                                       "\"" + blockName + "\" cannot be deleted: it is " + how + " " +
                                           storedUsersPhrase(levels) +
                                           ", which would no longer load without it.\nRemove it from there in the "
                                           "Scenes tab first; nothing was deleted.",
                                       MB_BUTTON_OK, MB_TYPE_WARNING);
    return true;
}

bool refusedAsBreakingMaps(const string& title, int archiveId, const string& blockName, const char* blockType,
                           const std::function<int(int)>& store) {
    StoredUsers broken;
    string firstReason;
    for (const StoredItemQuestion::User& level : levelsNeeding(archiveId, blockName, blockType)) {
        if (level.kind != "map") continue;
        string reason;
        if (tryStoredMapWith(archiveId, level, store, reason) == 0) continue;
        if (broken.empty()) firstReason = reason;
        broken.push_back(level);
    }
    if (broken.empty()) return false;
    Main::instance().tool().messageBox(
        title,
        "\"" + blockName + "\" was not stored: " + storedUsersPhrase(broken) + (broken.size() == 1 ? " uses" : " use") +
            " it and would no longer load with the new one" +
            (firstReason.empty() ? string(".") : ": " + firstReason) + "\nNothing was written.",
        MB_BUTTON_OK, MB_TYPE_WARNING);
    return true;
}

bool refusedAsBreakingMaps(const string& title, int archiveId, const Archive::Block& block) {
    const string name(block.name, strnlen(block.name, sizeof block.name));
    const string type(block.type, strnlen(block.type, sizeof block.type));
    return refusedAsBreakingMaps(title, archiveId, name, type.c_str(), [&block](int scratchId) {
        Archive* scratch = Main::instance().archiveMgr().get(scratchId);
        if (!scratch) return -1;
        Archive::Block copy = block;
        if (copy.store == ABS_ENCRYPTED) copy.store = ABS_ZLIB;
        const int added = scratch->blockAdd(copy);
        return added < 0 ? added : 0;
    });
}
