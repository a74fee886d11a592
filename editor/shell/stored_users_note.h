#pragma once
// Who still uses a stored item that is about to be deleted: the panels, maps, tile sets,
// templates and setup layouts of the open archive that name it. A delete's question says so,
// and the user may still go ahead.
#include <Kestrova/Base.h>

#include "archive/stored_item_users.h"
#include "scene/stored_levels_needing.h"

// `users` as "the panel "Hud", the map "lvl.tmx" and the template "crate.tx"", a user of an
// archive beside as "the map "lvl.tmx" of the archive "../Levels/game.kdc"" (after the open
// archive's own): at most eight, then how many more; "" for none.
Kestrova::string storedUsersPhrase(const Kestrova::vector<Kestrova::StoredItemQuestion::User>& users);

// What of the folder tree around the open archive could not be searched for the users of a block
// (storedLevelsNeeding's `unsearched`): "the maps of the archive "game.kdc": they are encrypted
// under a key this archive does not hold, so they could not be searched", at most eight named,
// those beyond the game's tree said to be farther off, where no map found uses it (another
// game's beside it, it may be); then the folders the search did not reach, and the folder above
// which it did not climb and why: "the maps above "../..", not searched as the folder over it
// belongs to another user"; "" for none.
Kestrova::string unsearchedArchivesPhrase(const Kestrova::UnsearchedAround& unsearched);
// That phrase as the line a delete's question adds under what it names: "It may still be used
// by the maps of ...", `subject` being "It" or "They"; "" for none.
Kestrova::string unsearchedArchivesNote(const Kestrova::UnsearchedAround& unsearched, const char* subject = "It");

// The stored items of archive `archiveId` that use its block `blockName` of type `blockType`,
// leaving out `exceptName` (an item deleted together with it), as storedUsersPhrase says them;
// "" when none does or the archive is not open.
Kestrova::string storedUsersList(int archiveId, const Kestrova::string& blockName, const char* blockType,
                                 const Kestrova::string& exceptName = Kestrova::string());

// `question`, and under it, when stored items use the block, the line that names them: "It is
// used by the panel "Hud", which will lose it."
Kestrova::string withStoredUsers(const Kestrova::string& question, int archiveId, const Kestrova::string& blockName,
                                 const char* blockType);
