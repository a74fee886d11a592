#pragma once
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// The processor's brand name as the processor reports it, untrimmed; empty when unknown.
string cpuBrandName();

}  // namespace Kestrova::platform
