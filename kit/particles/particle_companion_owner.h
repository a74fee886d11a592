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

}  // namespace Kestrova
