#pragma once
// What the drawing module keeps between calls: the glow profiles and the lighting pass.
#include <Kestrova/GFX.h>

#include "core/framework/pimpl.h"
#include "graphics/glow/glow_cache.h"
#include "graphics/lighting/lighting_pass.h"

namespace Kestrova {

class GFX::PIMPL : public PIMPL_B {
public:
    PIMPL() : lighting(glows) {}
    ~PIMPL() override { releaseRenderResources(); }

    // Everything bound to a renderer goes: an open lighting pass ends with the renderer put
    // back, the lightmap and every glow texture are destroyed. Called before screens close
    // or their renderers are re-created.
    void releaseRenderResources();

    // The common glow drawer: a glow of the hardness on a screen or in an image.
    bool renderGlow(float x, float y, float radius, int hardness, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    float intensity, int target);

    GlowCache glows;
    LightingPass lighting;
};

}  // namespace Kestrova
