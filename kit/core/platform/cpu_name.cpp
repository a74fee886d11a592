/*
 * Assembles the processor's brand string from three CPUID leaves, each giving sixteen bytes in
 * four registers.
 */
#include "core/platform/cpu_name.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Kestrova::platform {

string cpuBrandName() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int regs[12] = {};
    if (__get_cpuid_max(0x80000000u, nullptr) < 0x80000004u) return string();
    for (unsigned int leaf = 0; leaf < 3; ++leaf)
        __get_cpuid(0x80000002u + leaf, &regs[leaf * 4], &regs[leaf * 4 + 1], &regs[leaf * 4 + 2], &regs[leaf * 4 + 3]);
    // The 49th byte stays zero, ending the text even when all 48 are used.
    char brand[49] = {};
    std::memcpy(brand, regs, 48);
    return string(brand);
#else
    return string();
#endif
}

}  // namespace Kestrova::platform
