#pragma once
// A cursor's hot spot on one axis, packed into 32 bits: an absolute pixel, or a mode byte
// (0x61 centre, 0x60 far edge) over a signed 24-bit offset.
#include <Kestrova/Position.h>

#include <cstdint>

namespace Kestrova::CursorHotSpot {

inline constexpr uint32_t CENTER = Position::CENTER;
inline constexpr uint32_t FAR_EDGE = 0x60000000;

// Packs a Position of mode absolute, centre or far edge; false for any other mode.
bool pack(const Position& position, int32_t& packed);

// The pixel the hot spot points at in an image `size` pixels long, within 0 and size - 1.
int resolve(int32_t packed, int size);

}  // namespace Kestrova::CursorHotSpot
