// The system's random source through getrandom, which blocks only until the pool was first
// seeded at boot.
#include "core/platform/secure_random.h"

#include <sys/random.h>

#include <cerrno>

namespace Kestrova::platform {

bool secureRandomBytes(void* buffer, size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
        if (got > 0) {
            filled += size_t(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return false;
    }
    return true;
}

bool secureRandom32(uint32_t* out) { return secureRandomBytes(out, sizeof *out); }

}  // namespace Kestrova::platform
