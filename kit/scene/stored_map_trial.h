#pragma once
// Whether a map stored in an archive still loads once some of the archive's blocks are written
// anew, tried before they are: the map and every block of the archive it reaches are copied into
// a scratch archive beside it, the new blocks are written there, and the map is loaded from there
// as a game loads it. The editor asks this before it stores a picture, tile or document over one
// that stored maps use.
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

}  // namespace Kestrova
