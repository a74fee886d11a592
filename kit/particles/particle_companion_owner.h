#pragma once
// The stored particle effect an image or sprite block belongs to. An effect with an image or
// sprite visual keeps it in a companion block beside its record and cannot load without it, so
// code that deletes such blocks asks here first.
#include <Kestrova/Base.h>

namespace Kestrova {

// The name of the particle effect of archive `archiveId` whose stored record names the block
// `blockName` as its companion: a ZOV_SPRITE block when `sprite` is true, else a ZOV_IMAGE
// block. Empty when no effect does or the archive is not open. Application thread only.
string particleEffectOfCompanion(int archiveId, const string& blockName, bool sprite);

// The companion named by the particle record at index entry `index` of archive `archiveId`,
// deleted or not (a deleted effect comes back only with it): its block name into `name`, empty
// for a visual without one, and whether it is a ZOV_SPRITE block (else ZOV_IMAGE) into
// `sprite`. 0; -1791 for an archive that is not open, or the archive's or the record reader's
// code when the entry cannot be read as a particle record. Application thread only.
int particleCompanionAt(int archiveId, unsigned index, string& name, bool& sprite);

}  // namespace Kestrova
