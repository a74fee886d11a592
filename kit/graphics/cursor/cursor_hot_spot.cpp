/*
 * Keeps a hot spot independent of the image it belongs to and turns it into a pixel once the image
 * size is known. pack() clamps a position into 32 bits and resolve() reads them back against a
 * given size, so one packed value suits images of different sizes. The pixel stays inside the
 * image, or is 0 for an empty one.
 */
#include "graphics/cursor/cursor_hot_spot.h"

namespace Kestrova::CursorHotSpot {

namespace {

constexpr int32_t kOffsetMin = -8388608;
constexpr int32_t kOffsetMax = 8388607;

// Truncates toward zero within the given bounds; NaN counts as 0.
int32_t truncateWithin(float value, int32_t low, int32_t high) {
    if (!(value == value)) return 0;
    // The bounds are tested before the cast because converting an out-of-range float to an integer
    // is undefined.
    if (value <= float(low)) return low;
    if (value >= float(high)) return high;
    return static_cast<int32_t>(value);
}

int32_t clamp(int64_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : static_cast<int32_t>(value));
}

}  // namespace

bool pack(const Position& position, int32_t& packed) {
    switch (position.anchor) {
        case Position::ABSOLUTE: packed = truncateWithin(position.value, INT32_MIN, INT32_MAX); return true;
        case CENTER:
        case FAR_EDGE: {
            uint32_t offset = static_cast<uint32_t>(truncateWithin(position.value, kOffsetMin, kOffsetMax));
            packed = static_cast<int32_t>(position.anchor | (offset & 0x00FFFFFFu));
            return true;
        }
        default: return false;
    }
}

int resolve(int32_t packed, int size) {
    if (size <= 0) return 0;
    uint32_t mode = static_cast<uint32_t>(packed) & 0xFF000000u;
    if (mode == CENTER || mode == FAR_EDGE) {
        uint32_t low = static_cast<uint32_t>(packed) & 0x00FFFFFFu;
        // Sign-extends the 24 bits: an offset of -3 is stored as 0xFFFFFD, and subtracting
        // 0x1000000 gives -3 again. On the far edge of a 32-pixel image that resolves to 31 - 3 =
        // 28.
        int32_t offset = low & 0x00800000u ? static_cast<int32_t>(low) - 0x01000000 : static_cast<int32_t>(low);
        int64_t base = mode == FAR_EDGE ? size - 1 : size / 2;
        return clamp(base + offset, 0, size - 1);
    }
    return clamp(packed, 0, size - 1);
}

}  // namespace Kestrova::CursorHotSpot
