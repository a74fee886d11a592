#pragma once
// How animated lights breathe: a factor from 0 (dimmest) to 1 (full) for the moment of a
// lighting pass. Each light's seed shifts its phase and picks its own random levels, so
// lights of the same kind do not move in step with each other.
#include <cstdint>

namespace Kestrova {

enum eLightAnimation : int {
    LIGHT_ANIMATION_NONE = 0,
    LIGHT_ANIMATION_PULSE = 1,    // a sine wave, `rate` cycles per second
    LIGHT_ANIMATION_FLICKER = 2,  // smooth steps between random levels, `rate` levels per second
    LIGHT_ANIMATION_CANDLE = 3,   // a slow sway under a flicker
};

// The lowbias32 integer hash.
uint32_t lightHash(uint32_t value);

// 1 for no animation or a rate of 0 or less; timeMs in milliseconds.
float lightAnimationFactor(int animation, float rate, uint32_t seed, uint64_t timeMs);

}  // namespace Kestrova
