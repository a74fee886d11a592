#pragma once
// Why an image or sprite block may be neither deleted nor written over: a stored particle effect
// keeps its picture in it and cannot load without it as it is.
#include <Kestrova/Base.h>

// "\"fx_im0\" is the image of the particle effect \"fx\", which cannot load without it." when a
// particle effect stored in archive `archiveId` keeps the block `blockName` as its image (or,
// with `sprite`, as its sprite); "" when none does. Callers add what the user can do instead.
Kestrova::string effectCompanionNote(int archiveId, const Kestrova::string& blockName, bool sprite);
