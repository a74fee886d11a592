#pragma once
// The stored items that show an image or sprite block of their archive by name: GUI widgets
// (skin backgrounds), scene documents (tile set pictures, collection tiles, image layers) and
// setup layouts (icon image, background sprites). Code that drops such a block on its own
// account (a particle effect replacing or deleting its picture) asks here first, so that an
// item stored with that picture keeps it.
#include <Kestrova/Archive.h>

namespace Kestrova {

// The block name of the first active ZOV_GUIWIDGET or ZOV_XML block of `archive`, in index
// order, that names the block `pictureName`: a ZOV_SPRITE block when `sprite` is true, else a
// ZOV_IMAGE block. Empty when none does; a block that cannot be read names nothing.
// Application thread only.
string storedItemShowing(Archive& archive, const string& pictureName, bool sprite);

}  // namespace Kestrova
