/*
 * Reads the AES bit from CPUID and keeps the answer in a function-local static, which C++
 * initialises once even under concurrent first calls.
 */
#include "core/platform/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Kestrova::platform {

namespace {

bool askProcessorForAes() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Without leaf 1 the answer is no.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & (1u << 25)) != 0;
#else
    return false;
#endif
}

}  // namespace

bool cpuHasAesInstructions() {
    static const bool hasAes = askProcessorForAes();
    return hasAes;
}

}  // namespace Kestrova::platform
