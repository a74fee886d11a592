#pragma once
// The single-precision degree-to-radian factor every rotation of the module uses.
namespace Kestrova {

inline constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace Kestrova
