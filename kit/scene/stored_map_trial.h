#pragma once
// Whether a map stored in an archive still loads once some of the archive's blocks are written
// anew, tried before they are: the map and every block of the archive it reaches are copied into
// a scratch archive beside it, the new blocks are written there, and the map is loaded from there
// as a game loads it. The editor asks this before it stores a picture, tile or document over one
// that stored maps use. A map of an archive beside it is tried the same way, its own archive
// copied into a scratch archive too.
#include <Kestrova/Archive.h>

#include <functional>

#include "archive/stored_item_users.h"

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
// The same for the map `map` as storedLevelsNeeding gives it: a map of `archive`, or, with its
// User::archive, one of the archive beside it at that path (opened read-only; the scratch
// archive that `change` writes into stands in for `archive` while the map loads), the reason
// naming both archives as the user knows them.
int tryStoredMapWith(Archive& archive, const StoredItemQuestion::User& map,
                     const std::function<int(int scratchArchiveId)>& change, string& refusal);
int tryStoredMapWith(int archiveId, const StoredItemQuestion::User& map,
                     const std::function<int(int scratchArchiveId)>& change, string& refusal);

}  // namespace Kestrova
