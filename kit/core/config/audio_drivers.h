#pragma once
// The audio drivers an application may ask for, indexed by eConfigAudioDriver.
#include <Kestrova/Config.h>

namespace Kestrova {

// -1 (audio switched off) or an index of the name table.
bool isAudioDriverValid(int driver);

// The name handed to SDL for a table index, or null outside the table (including -1).
const char* audioDriverName(int driver);

}  // namespace Kestrova
