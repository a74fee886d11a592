#pragma once
// Whether maps stored in an archive still load once some of the archive's blocks are written
// anew, tried before they are: what the maps reach of the archive is copied into one scratch
// archive beside it, the new blocks are written there, and each map is loaded from there as a
// game loads it. A map of an archive beside it, which reaches its blocks by address, loads from
// its own archive while the scratch archive stands in for the changed one. The editor asks this
// before it stores a picture, tile or document over one that stored maps use, and the kit before
// a save writes over a tile set or picture. A map as it stands is loaded from where it is stored,
// read-only, as a game loads it: no copy is made for it.
#include <Kestrova/Archive.h>

#include <functional>

#include "archive/stored_item_users.h"

namespace Kestrova {

// Loads the ZOV_XML map `map`, as storedLevelsNeeding gives it, as a game loads it, with what
// `change` writes into the scratch archive (its id, open read-write, once the blocks the map
// names are in it) in place of the blocks of `archive` of those names. A map of `archive` (an
// empty User::archive) is loaded from that scratch archive; a map of the archive beside at
// User::archive from that archive, opened read-only, while the scratch archive stands in for
// `archive`. 0 when it loads; otherwise a negative code
// (change's own, the archives', or the load's) and `refusal`, a sentence for the user (the kit's
// reason for refusing the map when it gave one, naming the archives as the user knows them).
// Nothing of either archive is written; the scratch archive is removed again. Application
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

// How far a judgement of several maps has come, told after each map loaded: the maps loaded
// and those it loads in all (which grows when some are loaded as they stand as well).
using StoredMapsProgress = std::function<void(size_t loaded, size_t toLoad)>;

// Tries each map of `maps` (of `archive` or of an archive beside it) with what `change` writes,
// written once into one scratch archive for all of them, and, each that would not load, as it
// stands, which tells BREAKS from BROKEN_BEFORE: a map that loads costs one load. A map whose
// archive beside cannot be read is NOT_TRIED; all are when no scratch archive can be made. The
// verdicts in the order of `maps`. Nothing of the archives is written. Application thread only.
vector<StoredMapVerdict> judgeStoredMapsChange(Archive& archive, const vector<StoredItemQuestion::User>& maps,
                                               const std::function<int(int scratchArchiveId)>& change,
                                               const StoredMapsProgress& progress = {});
// Whether each map of `maps` loads as it stands, loaded from where it is stored, read-only, as a
// game loads it: LOADS, BROKEN_BEFORE or NOT_TRIED. An archive with encrypted blocks, which a
// load by its path cannot read without its key, is read through one scratch archive instead.
vector<StoredMapVerdict> judgeStoredMapsAsTheyStand(Archive& archive, const vector<StoredItemQuestion::User>& maps,
                                                    const StoredMapsProgress& progress = {});

// judgeStoredMapsChange for the one map `map`.
StoredMapVerdict judgeStoredMapChange(Archive& archive, const StoredItemQuestion::User& map,
                                      const std::function<int(int scratchArchiveId)>& change);
// The same for the open archive `archiveId` (NOT_TRIED when none of that id is open).
StoredMapVerdict judgeStoredMapChange(int archiveId, const StoredItemQuestion::User& map,
                                      const std::function<int(int scratchArchiveId)>& change);
// judgeStoredMapsAsTheyStand for the one map `map`.
StoredMapVerdict judgeStoredMapAsItStands(Archive& archive, const StoredItemQuestion::User& map);

// How often a stored map (of an archive or one beside it) was loaded by a judgement since the
// process started: what a change costs, for tests and benchmarks, as a trial's time tells nothing on a
// busy machine.
unsigned storedMapTrialCount();
// How many scratch archives trials made since the process started, for the same readers.
unsigned scratchArchivesMadeCount();

}  // namespace Kestrova
