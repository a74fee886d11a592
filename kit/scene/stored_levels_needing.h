#pragma once
// Which stored levels (maps, tile sets, templates) need a block of their archive: a level is
// read whole or not at all, so it needs every block it names, and so does every level that
// names it in turn. A level of another archive names it by an archive address relative to its
// own, so the levels that need a block live in its archive and in the archives beside it.
#include "archive/archives_beside.h"
#include "archive/stored_item_users.h"

namespace Kestrova {

// What of the folder tree around an archive the search for the levels that need a block of it
// could not read. Folders are named by their paths from the archive's folder ("..", "../..").
struct UnsearchedAround {
    // The archives around it encrypted under a key it does not hold (ArchivesBeside::lockedOut),
    // by their paths from there: in the game's tree, as far as the levels found climb to reach
    // it and at least the folder above, then beyond `gameTop`, farther off than any level found
    // (another game's beside it, it may be).
    vector<string> locked, lockedFarther;
    string gameTop;
    // The top of the walk, under which its bounds left folders unread (ArchivesBeside::cutShort);
    // "" when it read them all.
    string notReachedUnder;
    // The top of the climb when it ended below a folder of another keeper, or one it could not
    // read (`climbEnd` says which), above which nothing was searched; "" when it ended below a
    // root or the user's home.
    string notClimbedAbove;
    ClimbEnd climbEnd = ClimbEnd::Top;

    bool empty() const {
        return locked.empty() && lockedFarther.empty() && notReachedUnder.empty() && notClimbedAbove.empty();
    }
};

// The stored levels of `archive` and of the archives of the folder tree around it (ArchivesBeside)
// that need its block `blockName` of type `blockType`: those that name it, then the levels that
// name one of those, and so on, each once; a level of another archive has that archive's path in
// User::archive, and its path from the folder of `archive` in User::archiveName
// (archivePathFrom). `exceptName`, a level of `archive` going together with the block, is left out
// with what only it needs. Empty when none does, or when no level can name a block of that type
// (levelsCanName). `unsearched`, when given, receives what around it could not be read, whose
// levels may still need it; nothing for a block no level beside can need (levelsBesideCanNeed).
// Application thread only.
vector<StoredItemQuestion::User> storedLevelsNeeding(Archive& archive, const string& blockName, const char* blockType,
                                                     const string& exceptName = string(),
                                                     UnsearchedAround* unsearched = nullptr);

}  // namespace Kestrova
