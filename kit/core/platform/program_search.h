#pragma once
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// True when a program of that name can be run from one of the directories of PATH.
bool programOnPath(const string& name);

}  // namespace Kestrova::platform
