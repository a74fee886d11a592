/*
 * Turns a light's seed and the time into a brightness factor. The time is first scaled by the rate
 * and then goes through a sine, a noise curve or a mix of the two. The result depends on the
 * arguments alone, so the same moment gives the same factor.
 */
#include "graphics/lighting/light_animation.h"

#include <cmath>
#include <numbers>

namespace Kestrova {

uint32_t lightHash(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

namespace {

constexpr float TWO_TO_MINUS_32 = 1.0f / 4294967296.0f;

float hashUnit(uint32_t hashed) { return float(hashed) * TWO_TO_MINUS_32; }

// Value noise: a random level per whole unit of t, eased from one to the next.
float flickerLevel(uint32_t seed, double t) {
    const double whole = std::floor(t);
    // Wrapped to 32 bits before the cast, which is undefined for larger values; step + 1 wraps to
    // 0 in the same way.
    const uint32_t step = uint32_t(std::fmod(whole, 4294967296.0));
    const float f = float(t - whole);
    const float eased = f * f * (3.0f - 2.0f * f);
    const uint32_t seedHash = lightHash(seed);
    const float from = hashUnit(lightHash(seedHash ^ step));
    const float to = hashUnit(lightHash(seedHash ^ (step + 1)));
    return from + eased * (to - from);
}

}  // namespace

float lightAnimationFactor(int animation, float rate, uint32_t seed, uint64_t timeMs) {
    if (animation == LIGHT_ANIMATION_NONE || rate <= 0.0f) return 1.0f;
    constexpr double pi = std::numbers::pi;
    const double t = double(timeMs) * 0.001 * double(rate);
    const double phase = double(hashUnit(lightHash(seed)));
    switch (animation) {
        case LIGHT_ANIMATION_PULSE:
            return float(0.5 + 0.5 * std::sin(2.0 * pi * phase + 2.0 * pi * t));
        case LIGHT_ANIMATION_FLICKER:
            return flickerLevel(seed, t);
        case LIGHT_ANIMATION_CANDLE: {
            // One sway takes 16 units of t. The weights 0.35 and 0.65 add up to 1, so the mix
            // keeps within 0 to 1.
            const double sway = 0.5 + 0.5 * std::sin(2.0 * pi * phase + 0.125 * pi * t);
            return float(0.35 * sway + 0.65 * double(flickerLevel(seed, t)));
        }
        default:
            return 1.0f;
    }
}

}  // namespace Kestrova
