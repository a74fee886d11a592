#pragma once
// The guard every delete and every store over a stored block passes: the maps, tile sets and
// templates (the levels) an archive stores are read strictly, whole or not at all, so a level
// that lost a block it names would no longer load, and neither would the maps that use that
// level. Such a block is not deleted, and it is not written over with something a map that
// needs it would not load with; the box that refuses names the levels. A change is judged only by
// what it does: a map that does not load as it stands does not count against it (the box says
// so, and why), and a change whose trial could not be made is refused, saying why. A map of an
// archive beside the open one that names the block by address is judged by the same rule.
#include <Kestrova/Archive.h>

#include <functional>

#include "archive/stored_item_users.h"
#include "scene/stored_levels_needing.h"

// The stored levels of archive `archiveId`, and of the archives in its folder (a map names another
// archive by a path relative to its own), that need its block `blockName` of type `blockType`:
// those that name it, then the levels that name one of those, and so on; `exceptName`, a level
// deleted together with the block, is left out with what only it needs. Empty when none does or
// the archive is not open.
using StoredUsers = Kestrova::vector<Kestrova::StoredItemQuestion::User>;
// `unsearched`, when given, receives what of the folder tree around it could not be searched
// (storedLevelsNeeding).
StoredUsers levelsNeeding(int archiveId, const Kestrova::string& blockName, const char* blockType,
                          const Kestrova::string& exceptName = Kestrova::string(),
                          Kestrova::UnsearchedAround* unsearched = nullptr);

// Those levels as storedUsersPhrase names them, for a question; `unsearchedNote` gets the line
// for the archives around whose maps could not be searched (unsearchedArchivesNote).
Kestrova::string levelsNeedingPhrase(int archiveId, const Kestrova::string& blockName, const char* blockType,
                                     Kestrova::string& unsearchedNote);

// True, after an error box titled `title` that says "blockName" cannot be deleted because it is
// used by (or `how`, "placed by") the levels that would no longer load without it, what the user
// can do about it, and that nothing was deleted; false, showing nothing, when no stored level
// needs it but maps that do not load as they stand. Those maps are then named in `questionNote`,
// a line for the delete's question that says they use it and do not load now, and why the first
// does not ("" when there are none); so are the archives around it that could not be searched for
// users of the block, being encrypted under a key this archive does not hold. Waits for the user.
bool refusedAsNeededByLevels(const Kestrova::string& title, int archiveId, const Kestrova::string& blockName,
                             const char* blockType, Kestrova::string& questionNote, const char* how = "used by");

// Before `blockName` of type `blockType` is stored into archive `archiveId`: every stored map
// that needs the block is tried with what `store` writes (given the id of a scratch archive
// beside the archive, it writes the block as the real store will, 0 or a negative code), as a
// game would load it. True, after an error box titled `title` that names the maps that would not
// load and the kit's reason for the first, when one would not; false, showing nothing, otherwise.
// Nothing of the archive is written. Waits for the user.
bool refusedAsBreakingMaps(const Kestrova::string& title, int archiveId, const Kestrova::string& blockName,
                           const char* blockType, const std::function<int(int archiveId)>& store);

// The same for the block descriptor `block` with its data, written as writeIntoScratch writes it.
bool refusedAsBreakingMaps(const Kestrova::string& title, int archiveId, const Kestrova::Archive::Block& block);

// Writes the block descriptor `block` with its data into the open scratch archive `scratchId` as
// it is, an encrypted one compressed, as the scratch archive has no key. 0 or a negative code.
int writeIntoScratch(int scratchId, const Kestrova::Archive::Block& block);
