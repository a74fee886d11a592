#pragma once
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// Absolute path of the running program's executable; empty when it cannot be had.
string programPath();

}  // namespace Kestrova::platform
