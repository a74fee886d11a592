/*
 * Counts milliseconds on a steady clock from its own first call, which returns about 0.
 */
#include <Kestrova/Memory.h>

#include <chrono>

namespace Kestrova::CMem {

uint32_t elapsedMs() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace Kestrova::CMem
