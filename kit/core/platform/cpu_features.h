#pragma once

namespace Kestrova::platform {

// Whether the processor has the AES instructions (CPUID leaf 1, ECX bit 25). Asked once;
// every later call, from any thread, gets the same answer.
bool cpuHasAesInstructions();

}  // namespace Kestrova::platform
