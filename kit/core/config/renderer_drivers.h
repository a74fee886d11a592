#pragma once
// SDL's renderer names, indexed by eConfigRendererDriver.
#include <Kestrova/Config.h>

namespace Kestrova {

constexpr int RENDERER_DRIVER_COUNT = 11;

// The SDL name of a driver ("default" for 0), or null outside the table.
const char* rendererDriverName(int driver);

// The table index (1 to 10) of an SDL renderer name, compared without case; -1 when
// the name is not in the table.
int rendererDriverFromName(const char* sdlName);

}  // namespace Kestrova
