/*
 * Fetches the processor's name from the platform layer, limits its length and strips blanks from
 * both ends.
 */
#include <Kestrova/Routines.h>

#include "core/platform/cpu_name.h"

namespace Kestrova {

string getCpuName() {
    string name = platform::cpuBrandName();
    // The cut comes before the trimming, so blanks left at the cut are removed too.
    if (name.size() > 255) name.resize(255);
    const char* blanks = " \t\r\n\v\f";
    size_t first = name.find_first_not_of(blanks);
    // A name that is empty or all blanks ends here, so `first` and `last` below are real
    // positions.
    if (first == string::npos) return string();
    size_t last = name.find_last_not_of(blanks);
    return name.substr(first, last - first + 1);
}

}  // namespace Kestrova
