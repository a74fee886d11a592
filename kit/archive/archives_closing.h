#pragma once
// Modules that read blocks in place from open archives (videos stream from them) hear that
// archives are about to close and let go of them first. Each adds its listener when it is
// made and removes it when it goes.
#include "core/framework/listeners.h"

namespace Kestrova {

// Told the id of the archive about to close, 0 when every archive is; outside the archive
// registry lock, as the readers' block streams take it when they close.
Listeners<int>& archivesClosing();

}  // namespace Kestrova
