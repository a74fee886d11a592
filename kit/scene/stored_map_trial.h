#pragma once
// Whether a map stored in an archive still loads once some of the archive's blocks are written
// anew, tried before they are: the map and every block of the archive it reaches are copied into
// a scratch archive beside it, the new blocks are written there, and the map is loaded from there
// as a game loads it. The editor asks this before it stores a picture, tile or document over one
// that stored maps use, and the kit before a save writes over a tile set or picture. A map of an
// archive beside it, which reaches its blocks by address, is tried the same way, what it needs of
// its own archive copied into a scratch archive beside that one.
#include <Kestrova/Archive.h>

#include <functional>

#include "archive/stored_item_users.h"

namespace Kestrova {

// Loads the ZOV_XML map `map`, as storedLevelsNeeding gives it, as a game loads it, with what
// `change` writes into the scratch archive (its id, open read-write, once the blocks the map
// names are in it) in place of the blocks of `archive` of those names. A map of `archive` (an
// empty User::archive) is loaded from that scratch archive; a map of the archive beside at
// User::archive (opened read-only) from a scratch copy of what it needs of its own archive,
// while the scratch archive stands in for `archive`. 0 when it loads; otherwise a negative code
// (change's own, the archives', or the load's) and `refusal`, a sentence for the user (the kit's
// reason for refusing the map when it gave one, naming the archives as the user knows them).
// Nothing of either archive is written; the scratch archives are removed again. Application
// thread only.
int tryStoredMapWith(Archive& archive, const StoredItemQuestion::User& map,
                     const std::function<int(int scratchArchiveId)>& change, string& refusal);
// The same for the open archive `archiveId`.
int tryStoredMapWith(int archiveId, const StoredItemQuestion::User& map,
                     const std::function<int(int scratchArchiveId)>& change, string& refusal);

// What a change does to a stored map. A change is judged only by what it does: a map that does
// not load as it stands is not broken by it, and a trial that could not be made says nothing of
// the map either way.
struct StoredMapVerdict {
    enum Kind {
        LOADS,          // it loads with the change
        BREAKS,         // it loads as it stands and would not with the change
        BROKEN_BEFORE,  // it does not load as it stands, change or not
        NOT_TRIED,      // the trial could not be made (no scratch archive, a block not copied)
    };
    Kind kind = LOADS;
    // The kit's code and a sentence for the user: why it would not load with the change
    // (BREAKS), why it does not load as it stands (BROKEN_BEFORE), or why it could not be tried.
    int code = 0;
    string reason;
};

// Tries the map `map` of `archive` or of an archive beside it with what `change` writes (as
// tryStoredMapWith) and, when it would not load, as it stands, which tells BREAKS from
// BROKEN_BEFORE. A map that loads costs one trial. A map whose archive beside cannot be read is
// NOT_TRIED. Nothing of the archives is written. Application thread only.
StoredMapVerdict judgeStoredMapChange(Archive& archive, const StoredItemQuestion::User& map,
                                      const std::function<int(int scratchArchiveId)>& change);
// The same for the open archive `archiveId` (NOT_TRIED when none of that id is open).
StoredMapVerdict judgeStoredMapChange(int archiveId, const StoredItemQuestion::User& map,
                                      const std::function<int(int scratchArchiveId)>& change);
// Whether the map `map` loads as it stands against `archive`: LOADS, BROKEN_BEFORE or NOT_TRIED.
StoredMapVerdict judgeStoredMapAsItStands(Archive& archive, const StoredItemQuestion::User& map);

// How often a stored map (of an archive or one beside it) was loaded in a trial since the process
// started: what a change costs, for tests and benchmarks, as a trial's time tells nothing on a
// busy machine.
unsigned storedMapTrialCount();

}  // namespace Kestrova
