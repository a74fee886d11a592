#pragma once
// How the intensity of a glow or light scales its colour's alpha: intensities above 1 count
// as 1, so a light never grows brighter than its colour.
#include <algorithm>
#include <cstdint>

namespace Kestrova {

// intensity must be finite.
inline uint8_t effectiveGlowAlpha(uint8_t alpha, float intensity) {
    return uint8_t(std::min(255.0f, alpha * std::clamp(intensity, 0.0f, 1.0f) + 0.5f));
}

}  // namespace Kestrova
