#pragma once
// The colour of one drawing call.
#include <cstdint>

namespace Kestrova {

struct DrawColour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// From 0xRRGGBBAA.
inline DrawColour unpackColour(uint32_t color) {
    return {uint8_t(color >> 24), uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)};
}

}  // namespace Kestrova
