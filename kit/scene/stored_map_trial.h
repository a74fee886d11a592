#pragma once
// Whether a map stored in an archive still loads once some of the archive's blocks are written
// anew, tried before they are: the map and every block of the archive it reaches are copied into
// a scratch archive beside it, the new blocks are written there, and the map is loaded from there
// as a game loads it. The editor asks this before it stores a picture, tile or document over one
// that stored maps use, and the kit before a save writes over a tile set or picture.
#include <Kestrova/Archive.h>

#include <functional>

namespace Kestrova {

// Loads the ZOV_XML map `mapName` of the open archive `archiveId` as a game loads it from there,
// with what `change` writes into the scratch archive (its id, open read-write, once the map's
// blocks are in it) in place of the archive's blocks of those names. 0 when it loads; otherwise
// a negative code (change's own, the archive's, or the load's) and `refusal`, a sentence for the
// user (the kit's reason for refusing the map when it gave one). Nothing of the archive is
// written; the scratch archive is removed again. Application thread only.
int tryStoredMapWith(int archiveId, const string& mapName, const std::function<int(int scratchArchiveId)>& change,
                     string& refusal);
// The same for the open archive `archive`.
int tryStoredMapWith(Archive& archive, const string& mapName, const std::function<int(int scratchArchiveId)>& change,
                     string& refusal);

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

// Tries the map `mapName` of `archive` with what `change` writes (as tryStoredMapWith) and, when
// it would not load, as it stands, which tells BREAKS from BROKEN_BEFORE. A map that loads costs
// one trial. Nothing of the archive is written. Application thread only.
StoredMapVerdict judgeStoredMapChange(Archive& archive, const string& mapName,
                                      const std::function<int(int scratchArchiveId)>& change);
// The same for the open archive `archiveId` (NOT_TRIED when none of that id is open).
StoredMapVerdict judgeStoredMapChange(int archiveId, const string& mapName,
                                      const std::function<int(int scratchArchiveId)>& change);
// Whether the map `mapName` of `archive` loads as it stands: LOADS, BROKEN_BEFORE or NOT_TRIED.
StoredMapVerdict judgeStoredMapAsItStands(Archive& archive, const string& mapName);

// How often a stored map was loaded in a trial since the process started: what a change costs,
// for tests and benchmarks, as a trial's time tells nothing on a busy machine.
unsigned storedMapTrialCount();

}  // namespace Kestrova
