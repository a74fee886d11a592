#pragma once
// Unpredictable numbers from the operating system, for values a peer must not guess.
#include <cstddef>
#include <cstdint>

namespace Kestrova::platform {

// Fills `buffer` with `size` bytes from the system's random source; false when it failed.
bool secureRandomBytes(void* buffer, size_t size);
// One 32-bit value from the system's random source; false when it failed.
bool secureRandom32(uint32_t* out);

}  // namespace Kestrova::platform
