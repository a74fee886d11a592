#pragma once
// Which stored levels (maps, tile sets, templates) need a block of their archive: a level is
// read whole or not at all, so it needs every block it names, and so does every level that
// names it in turn. A level of another archive names it by an archive address relative to its
// own, so the levels that need a block live in its archive and in the archives beside it.
#include "archive/stored_item_users.h"

namespace Kestrova {

// The stored levels of `archive` and of the archives in its folder (ArchivesBeside) that need its
// block `blockName` of type `blockType`: those that name it, then the levels that name one of
// those, and so on, each once; a level of another archive has that archive's path in
// User::archive, and its path from the folder of `archive` in User::archiveName
// (archivePathFrom). `exceptName`, a level of `archive` going together with the block, is left out
// with what only it needs. Empty when none does, or when no level can name a block of that type
// (levelsCanName). `lockedOut`, when given, receives the paths, from there, of the archives
// around it that could not be read for their key (ArchivesBeside::lockedOut), whose levels may
// still need it; none for a block no level beside can need (levelsBesideCanNeed). Application
// thread only.
vector<StoredItemQuestion::User> storedLevelsNeeding(Archive& archive, const string& blockName, const char* blockType,
                                                     const string& exceptName = string(),
                                                     vector<string>* lockedOut = nullptr);

}  // namespace Kestrova
