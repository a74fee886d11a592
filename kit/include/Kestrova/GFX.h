#pragma once
// Drawing primitives, glow and 2D lighting.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

// One light of a lighting pass. Positions are in the target's pixels, angles in degrees
// (0 towards +x, 90 towards +y), colours 0xRRGGBBAA.
struct GFXLight {
    float x = 0.0f, y = 0.0f;
    float radius = 0.0f;        // above 0
    float direction = 0.0f;     // centre line of a cone
    float cone = 360.0f;        // opening angle, above 0; 360 or more: a point light
    uint32_t color = 0xFFFFFFFFu;
    float intensity = 1.0f;     // 0 or more; scales the colour's alpha, counting as 1 above 1
    bool castShadows = false;   // the pass's occluders block this light
    int32_t animation = 0;      // 0 none, 1 pulse, 2 flicker, 3 candle
    float animationRate = 0.0f;  // pulse: cycles per second; flicker: levels per second; 0 or less: still
    float animationAmount = 0.0f;        // how deep the animation dims the intensity, 0 to 1
    uint32_t secondaryColor = 0;         // the colour at the dimmest point; 0: `color`
    float animationRadiusAmount = 0.0f;  // how deep the animation shrinks the radius, 0 to 1
    uint32_t seed = 0;                   // sets lights of the same animation apart
};

class GFX : public Base {
public:
    GFX();
    ~GFX() override;
    bool info(int key) override;

    class PIMPL;
};

}  // namespace Kestrova
