/*
 * Holds a fixed table of module names for reports, in which the application can name slots 16 to
 * 31.
 */
#include "core/memory/module_names.h"

#include <Kestrova/Memory.h>

#include <cstring>

#include "core/memory/module_counters.h"

namespace Kestrova::Accounting {
namespace {

constexpr int kNameCapacity = 32;
constexpr int kFirstNamedByApplication = 16;

char names[kModuleCount][kNameCapacity] = {
    "Zov", "Zov-Net", "Zov-STL", "tinyXML2", "SDL3", "libxmp", "stb-vorbis", "libpng", "zlib-ng", "dr_flac", "dr_mp3", "yyjson",
};

}  // namespace

const char* displayName(unsigned module) { return names[module][0] ? names[module] : "User"; }

}  // namespace Kestrova::Accounting

namespace Kestrova::CMem {

int setModuleName(eMemoryModule module, const char* name) {
    using namespace Accounting;
    // Slots 12 to 15 start empty and are refused here, so they keep showing as "User".
    if (module < kFirstNamedByApplication || module >= int(kModuleCount) || !name) return -1;
    std::strncpy(names[module], name, kNameCapacity - 1);
    // strncpy writes no terminator when the name has 31 or more characters.
    names[module][kNameCapacity - 1] = '\0';
    return 0;
}

}  // namespace Kestrova::CMem
