/*
 * Writes a byte count as short text with a unit from B to TB into the caller's buffer. The
 * magnitude is scaled by 1024 first, and the sign is put back just before printing.
 */
#include <Kestrova/Routines.h>

#include <cmath>
#include <cstddef>
#include <cstdio>

namespace Kestrova {

void formatByteSize(int64_t bytes, char* out, int outSize, bool decimals) {
    if (!out || outSize <= 0) return;
    static const char* const units[] = {" B", " KB", " MB", " GB", " TB"};
    // Converting to double before taking the magnitude keeps the most negative int64_t from
    // overflowing.
    double value = std::fabs(static_cast<double>(bytes));
    int unit = 0;
    // 1536 is divided once to 1.5 and gives " KB". The bound of 4 stops at " TB", so larger counts
    // simply show more terabytes.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    double signedValue = bytes < 0 ? -value : value;
    // Plain bytes have no fraction, so they take the whole-number form even with `decimals`. That
    // form cuts toward zero: 1536 prints "1.50 KB" with decimals and "1 KB" without, and -1536
    // prints "-1 KB". snprintf shortens the text to fit `outSize`, terminator included.
    if (unit > 0 && decimals)
        std::snprintf(out, static_cast<size_t>(outSize), "%.2f%s", signedValue, units[unit]);
    else
        std::snprintf(out, static_cast<size_t>(outSize), "%td%s", static_cast<ptrdiff_t>(signedValue), units[unit]);
}

}  // namespace Kestrova
