#pragma once
// The stored widgets that show an image or sprite block as a skin background. Code that drops
// such a block on its own account (a particle effect replacing its picture) asks here first, so
// that a panel stored with that picture keeps it.
#include <Kestrova/Archive.h>

namespace Kestrova {

// The name of the first active ZOV_GUIWIDGET block of `archive` whose skin names the block
// `pictureName` as its background in any state: a ZOV_SPRITE block when `sprite` is true, else
// a ZOV_IMAGE block. Empty when none does; a widget block that cannot be read names nothing.
// Application thread only.
string storedWidgetShowing(Archive& archive, const string& pictureName, bool sprite);

}  // namespace Kestrova
