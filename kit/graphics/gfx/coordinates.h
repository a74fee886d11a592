#pragma once
// The numbers drawing accepts: coordinates must be finite and fit a 32-bit signed integer, so
// that rounding them can never leave that range.
#include <cmath>
#include <initializer_list>

namespace Kestrova {

inline bool isValidCoordinate(float value) {
    return std::isfinite(value) && double(value) >= -2147483648.0 && double(value) <= 2147483647.0;
}

inline bool areValidCoordinates(std::initializer_list<float> values) {
    for (float value : values)
        if (!isValidCoordinate(value)) return false;
    return true;
}

// The distance between two valid coordinates, measured in double, fits a 32-bit signed integer.
inline bool isFittingExtent(float from, float to) { return std::fabs(double(to) - double(from)) <= 2147483647.0; }

}  // namespace Kestrova
