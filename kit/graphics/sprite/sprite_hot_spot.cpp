/*
 * Packs a hot spot coordinate into 16 bits and unpacks it again, either to the interface form or
 * to a pixel offset. encode makes the stored value, and toInterface and resolve both start from
 * storedMode to decide how its bits are read. isRefused stands apart: encode does not call it and
 * would clamp a value with a reserved mode byte as a plain number, so callers have to test first.
 */
#include "graphics/sprite/sprite_hot_spot.h"

#include <algorithm>

namespace Kestrova::SpriteHotSpot {

namespace {

constexpr uint16_t STORED_CENTER = 0x2000;
constexpr uint16_t STORED_FAR_EDGE = 0x4000;
constexpr uint16_t STORED_OFFSET_MASK = 0x1FFF;

enum class Mode { Plain, Center, FarEdge };

Mode interfaceMode(int32_t value) {
    uint32_t top = static_cast<uint32_t>(value) & 0xFF000000u;
    if (top == CENTER) return Mode::Center;
    if (top == FAR_EDGE) return Mode::FarEdge;
    return Mode::Plain;
}

// The low 24 bits read as a signed number.
int32_t interfaceOffset(int32_t value) {
    uint32_t low = static_cast<uint32_t>(value) & 0x00FFFFFFu;
    // Bit 23 is the sign: 0xFFFFFD is 16777213, less 16777216 gives -3.
    return low & 0x00800000u ? static_cast<int32_t>(low) - 0x01000000 : static_cast<int32_t>(low);
}

// Both bits set has to count as plain as well as none, because small negative numbers look like
// that: -5 is stored as 0xFFFB, which gives 3 here.
Mode storedMode(uint16_t stored) {
    switch ((stored >> 13) & 3) {
        case 1: return Mode::Center;
        case 2: return Mode::FarEdge;
        default: return Mode::Plain;
    }
}

// The low 13 bits read as a signed number.
int32_t storedOffset(uint16_t stored) {
    int32_t low = stored & STORED_OFFSET_MASK;
    return low & 0x1000 ? low - 0x2000 : low;
}

int32_t clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

bool isRefused(int32_t value) {
    uint32_t top = static_cast<uint32_t>(value) >> 24;
    return top >= 0x62 && top <= 0x6F;
}

uint16_t encode(int32_t value) {
    Mode mode = interfaceMode(value);
    if (mode == Mode::Plain) return static_cast<uint16_t>(clamp(value, -32768, 32767));
    // The mask cuts the sign bits that would otherwise run into the mode bits. Centre with -3 is
    // 0x61FFFFFD; the offset becomes 0xFFFD, then 0x1FFD, and with the centre bit 0x3FFD.
    uint16_t offset = static_cast<uint16_t>(clamp(interfaceOffset(value), -4096, 4095)) & STORED_OFFSET_MASK;
    return offset | (mode == Mode::Center ? STORED_CENTER : STORED_FAR_EDGE);
}

int32_t toInterface(uint16_t stored) {
    Mode mode = storedMode(stored);
    if (mode == Mode::Plain) return static_cast<int16_t>(stored);
    // Masking to 24 bits keeps a negative offset from overwriting the mode byte, so 0x3FFD turns
    // back into 0x61FFFFFD.
    uint32_t low = static_cast<uint32_t>(storedOffset(stored)) & 0x00FFFFFFu;
    return static_cast<int32_t>((mode == Mode::Center ? CENTER : FAR_EDGE) | low);
}

// With a frame size of 33, centre and -3 give 16 - 3 = 13, the half being rounded down. Far edge
// with offset 0 gives 33 itself, one past the last pixel.
int resolve(uint16_t stored, int frameSize) {
    switch (storedMode(stored)) {
        case Mode::Center: return frameSize / 2 + storedOffset(stored);
        // A stored frame size may be as large as an int goes.
        case Mode::FarEdge: return int(std::min<int64_t>(int64_t(frameSize) + storedOffset(stored), INT32_MAX));
        default: return static_cast<int16_t>(stored);
    }
}

}  // namespace Kestrova::SpriteHotSpot
