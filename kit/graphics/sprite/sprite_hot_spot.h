#pragma once
// A sprite animation's hot spot coordinate in its three forms: the interface form (a plain
// pixel offset, or a mode byte 0x61 centre / 0x60 far edge over a signed 24-bit offset), the
// 16-bit stored form, and the pixel offset it resolves to within a frame.
#include <cstdint>

namespace Kestrova::SpriteHotSpot {

inline constexpr uint32_t CENTER = 0x61000000;
inline constexpr uint32_t FAR_EDGE = 0x60000000;

// Mode bytes 0x62 to 0x6F are reserved and refused by the setters.
bool isRefused(int32_t value);

// Relative values keep an offset of -4096 to 4095 in 13 bits under a mode bit; plain values
// are clamped to 16 bits.
uint16_t encode(int32_t value);

// Bits 13 and 14 of the stored value tell centre (01), far edge (10) or plain.
int32_t toInterface(uint16_t stored);

// The hot spot's pixel offset within a frame of the given size.
int resolve(uint16_t stored, int frameSize);

}  // namespace Kestrova::SpriteHotSpot
