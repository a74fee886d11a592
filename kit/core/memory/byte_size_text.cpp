/*
 * Turns a byte count into short report text by dividing by 1024 until the value is below 1024 or
 * the unit is TB.
 */
#include "core/memory/byte_size_text.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

namespace Kestrova::Accounting {

void formatByteSize(int64_t bytes, char* out, int outSize, bool decimals) {
    static const char* const units[] = {" B", " KB", " MB", " GB", " TB"};
    double value = std::fabs(static_cast<double>(bytes));
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    if (bytes < 0) value = -value;
    if (unit > 0 && decimals) {
        std::snprintf(out, size_t(outSize), "%.2f%s", value, units[unit]);
    } else {
        // Without decimals the cast cuts toward zero, so 1536 prints as "1 KB".
        std::snprintf(out, size_t(outSize), "%td%s", static_cast<ptrdiff_t>(value), units[unit]);
    }
}

}  // namespace Kestrova::Accounting
