#pragma once
// An image or sprite block that a stored particle effect keeps its picture in: the effect cannot
// load without it as it is, so the block is the effect's own. No other tab lists or offers it,
// and none deletes or writes over it.
#include <Kestrova/Base.h>

// Whether the block `blockName` of type `blockType` ("ZOV_IMAGE", "ZOV_SPRITE"; false for any
// other type) is the picture of a particle effect stored in archive `archiveId`.
bool isEffectPicture(int archiveId, const Kestrova::string& blockName, const char* blockType);

// "\"fx_im0\" is the image of the particle effect \"fx\", which cannot load without it." when a
// particle effect stored in archive `archiveId` keeps the block `blockName` as its image (or,
// with `sprite`, as its sprite); "" when none does. Callers add what the user can do instead.
Kestrova::string effectCompanionNote(int archiveId, const Kestrova::string& blockName, bool sprite);
