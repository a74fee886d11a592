#pragma once
// Adds a light's fan to the lightmap so that no pixel receives the light twice. Neighbouring
// triangles of a fan share the ray between them, and a renderer may fill pixels of a shared
// edge from both sides (the software renderer does, most of all for the thin triangles at
// occluder corners), which added light shows as bright dotted lines. So the fan is drawn
// without blending into a scratch texture the size of the lightmap, over the fan's bounding
// box cleared to nothing, where an overlap only writes the same value again; that box is then
// added to the lightmap once.
#include "graphics/lighting/light_fan.h"

#include <SDL3/SDL_render.h>

namespace Kestrova {

class FanCompositor : public CMemAllocator {
public:
    FanCompositor() = default;
    ~FanCompositor();
    FanCompositor(const FanCompositor&) = delete;
    FanCompositor& operator=(const FanCompositor&) = delete;

    // Adds `fan`, textured with `glow`, to `lightmap` (width x height), which must be the
    // renderer's target and is again afterwards. The glow keeps its blend mode. The renderer's
    // draw blend mode and colour are left changed. False when a step fails.
    bool add(SDL_Renderer* renderer, SDL_Texture* lightmap, int width, int height, SDL_Texture* glow,
             const LightFan& fan);
    // Destroys the scratch texture: its renderer is about to go or be made again.
    void release();

private:
    bool prepare(SDL_Renderer* renderer, int width, int height);

    SDL_Texture* scratch = nullptr;
    SDL_Renderer* scratchRenderer = nullptr;
    int scratchWidth = 0, scratchHeight = 0;
};

}  // namespace Kestrova
