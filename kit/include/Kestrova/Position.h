#pragma once
// A coordinate with an anchor, resolved against the size of what contains it.
#include <Kestrova/Export.h>

#include <cstdint>

namespace Kestrova {

struct KESTROVA_API Position {
    // X coordinates use CENTER, LEFT and RIGHT; Y coordinates CENTER, TOP and BOTTOM.
    static constexpr uint32_t ABSOLUTE = 0;
    static constexpr uint32_t CENTER = 0x61000000;
    static constexpr uint32_t TOP = 0x62000000;
    static constexpr uint32_t BOTTOM = 0x63000000;
    static constexpr uint32_t LEFT = 0x65000000;
    static constexpr uint32_t RIGHT = 0x66000000;

    float value = 0.0f;
    uint32_t anchor = ABSOLUTE;

    // The coordinate of the object's near edge inside the container: an absolute value as it
    // is; CENTER centres the object, RIGHT / BOTTOM put its far edge on the container's, and
    // the value is added as an offset to the anchored place.
    float resolve(float objectSize, float containerSize) const;
};

}  // namespace Kestrova
