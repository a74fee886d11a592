#pragma once
// How one particle looks at its age: colour, scales and angle, as drawing and the bounds see it.
#include "particles/emitter_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

struct ParticleVisualState {
    SDL_Color color;
    float scaleX, scaleY;
    float angle;  // degrees
    // Particles of no size or no alpha are neither drawn nor counted.
    bool drawable() const { return scaleX > 0.0f && scaleY > 0.0f && color.a > 0; }
};

inline int lifeTableIndex(const Particle& p) {
    const float total = p.lifeTotal > 0.0f ? p.lifeTotal : 1.0f;
    const float t = std::clamp(1.0f - p.life / total, 0.0f, 1.0f);
    return static_cast<int>(t * 255.0f + 0.5f);
}

inline ParticleVisualState computeVisualState(const ParticleEmitter::PIMPL& e, const Particle& p) {
    const int i = lifeTableIndex(p);
    const SDL_Color lut = e.colorLut[i];
    auto tinted = [](uint8_t tint, uint8_t value) { return static_cast<uint8_t>((tint * value + 127) / 255); };
    ParticleVisualState s;
    s.color = {tinted(p.tint.r, lut.r), tinted(p.tint.g, lut.g), tinted(p.tint.b, lut.b), tinted(p.tint.a, lut.a)};
    const float scale = e.scaleLut[i];
    s.scaleX = s.scaleY = scale;
    s.angle = p.rotation;
    const float speed2 = p.vx * p.vx + p.vy * p.vy;
    float h = 1.0f;
    if (e.stretchAmount > 0.0f && speed2 > 0.00000001f)
        h = 1.0f + std::clamp(std::sqrt(speed2) * e.stretchAmount * 0.01f, 0.0f, 8.0f);
    if (e.alignToVelocity && (std::fabs(p.vx) > 0.01f || std::fabs(p.vy) > 0.01f)) {
        s.angle = std::atan2(p.vy, p.vx) * 57.29578f;
        s.scaleX = h * scale;
    } else if (e.stretchAmount > 0.0f) {
        s.scaleX = h * scale;
    }
    return s;
}

}  // namespace Kestrova
