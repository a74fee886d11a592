#pragma once
// Whether a stored widget shows a given picture block as a skin background.
#include <Kestrova/Archive.h>

namespace Kestrova {

// True when the loaded ZOV_GUIWIDGET block `block` names the block `pictureName` as its
// background in any state: a ZOV_SPRITE block when `sprite` is true, else a ZOV_IMAGE block.
// A record too short for a state names nothing in it.
bool widgetRecordShows(const Archive::Block& block, const string& pictureName, bool sprite);

}  // namespace Kestrova
